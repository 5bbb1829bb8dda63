#pragma once
// The file an invoice is exported to for EDI: "<company name>_edi_<key>.txt" in a folder,
// the name cleaned so that neither the company name nor the key can leave the folder.

class LProfile;

// Writes the path into path (kLFixedBufferSize bytes); false with path empty when the
// name cleans down to nothing or the path does not fit.
bool QVMakeEDIFilePath(LProfile& business, const char* key, const char* folder, char* path);
