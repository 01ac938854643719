#pragma once

#include "simulation/adapter/system_temporary_folder.h"

#include <QString>

#include <filesystem>

// Empty when a file can be made in the folder now (a real try, which holds
// for root too); otherwise that it cannot, naming it.
QString folderWriteFailure(const std::filesystem::path& folder);

// The same for the temporary folder, which a run tries before its engine
// makes its files there.
QString temporaryFolderWriteFailure();
