// Files by UTF-8 path on every platform: the wide-character calls on Windows, so that any
// name a user gives works there too.
#pragma once

#include <cstdio>
#include <string>

namespace korvessa {
namespace host {

std::FILE* openFile (const std::string& szPath, const char* szMode);
bool removeFile (const std::string& szPath);
/** Moves szFrom over szTo, replacing it. */
bool replaceFile (const std::string& szFrom, const std::string& szTo);
bool isDirectory (const std::string& szPath);

} // namespace host
} // namespace korvessa
