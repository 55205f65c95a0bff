// The archive base: while a document from a KMZ archive is being loaded, "*3#" archive path "*"
// and the folder of the document inside the archive (with a trailing "/"), put in front of every
// image name of the document. Empty otherwise. Process-wide; emptied before each test.
#pragma once

#include <string>

const std::string& ArchiveBase();
// Null empties it.
void SetArchiveBase(const char* base);
