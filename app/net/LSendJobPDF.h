#pragma once
// The PDF of one e-mail or fax job, in a place of its own: a folder made by mkdtemp (0700)
// in the user's cache folder and in it one file created exclusively (0600, no link
// followed) under the name the recipient sees. Jobs on other threads or in the other
// process never meet on a file, and no other user can read the document or plant a link
// under its name. The file and the folder go with the object, whatever the send did.

#include "llib/gen/LString.h"

class LSendJobPDF {
public:
    LSendJobPDF() = default;
    ~LSendJobPDF();
    LSendJobPDF(const LSendJobPDF&) = delete;
    LSendJobPDF& operator=(const LSendJobPDF&) = delete;

    // Makes the folder and the empty file "<name>.pdf"; false with the reason otherwise.
    bool Create(const char* name, LStringLongTemplate<char>& reason);
    const char* Path() const { return m_path; }

private:
    char m_folder[kLFixedBufferSize] = {};
    char m_path[kLFixedBufferSize] = {};
};

// The file name of an e-mail job without ".pdf": the attachment name cleaned like every
// file name, else "Tallion<thread>"; out has kLFixedBufferSize bytes.
void LSendJobPDFName(char* out, const char* pdfName);
// The file name of a fax job: "Tallion<thread>fax".
void LSendJobFaxPDFName(char* out);
