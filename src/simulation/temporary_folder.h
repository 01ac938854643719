#pragma once

#include <QString>

#include <filesystem>

// Where the program's temporary files go when the folder TMPDIR names
// cannot be written.
std::filesystem::path systemTemporaryFolder();

// That the folder cannot be written, and why (an errno value).
QString temporaryFolderUnwritable(const std::filesystem::path& folder, int error);

// Empty when a file can be made in the folder now (a real try, which holds
// for root too); otherwise that it cannot, naming it.
QString folderWriteFailure(const std::filesystem::path& folder);

// The same for the temporary folder, which a run tries before its engine
// makes its files there.
QString temporaryFolderWriteFailure();
