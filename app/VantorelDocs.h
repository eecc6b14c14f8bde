// The PDF manual's bytes, read from the resources folder at most once per run.
#pragma once

#include <QByteArray>

// Empty when the manual is missing or unreadable (the read is not repeated in the run).
QByteArray VantorelDocs();
// Reads the manual from folder from now on and forgets an earlier read (tests).
void UseDocsFolder(const class FileReference& folder);
