// The publisher's imprint: "Impressum.rtf" in the bundle's Resources folder, as stored (no text
// encoding applied). The first call reads it; no later call reads it again, also not after a
// failed read, so the text stays what the first call found for the rest of the run.
#pragma once

#include <string>

// The imprint, or the empty text when it could not be read. A missing executable file, folder
// above it or item for the file raises NilObjectException, on the first call only.
std::string Impressum();

// At program end: lets go of the text held.
void ReleaseImpressum();

// For tests only: back to the state before the first call. The program never calls it.
void ResetImpressumForTesting();
