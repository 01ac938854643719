#pragma once

#include <QString>

#include <filesystem>

// Where the program's temporary files go when the folder TMPDIR names
// cannot be written.
std::filesystem::path systemTemporaryFolder();

// Where temporary files go now: the folder TMPDIR names, else the system's.
std::filesystem::path currentTemporaryFolder();

// That the folder cannot be written, and why (an errno value).
QString temporaryFolderUnwritable(const std::filesystem::path& folder, int error);
