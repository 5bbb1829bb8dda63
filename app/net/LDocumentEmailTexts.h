#pragma once
// The subject and the message of every e-mail that carries a document, so that the
// desktop, the web service and the recurring runs write the same words. Each builder
// reads the company's details and the document's title anew from the business's option
// records, puts the user's comment first, adds a sentence naming the document and the
// sender and ends with the company footer. Subjects go into kLFixedBufferSize-byte
// buffers (cut at a whole character); bodies are rewritten from empty. Line ends are CR LF.
//
// The multipart builders make the HTML message of an invoice or a receipt and its
// plain-text alternative. Their comment is HTML already (its builder escapes what it
// inserts); every record text they add is escaped here.

#include "llib/gen/LString.h"

class LProfile;

// The plain-text company footer; empty when name, address and contact all are.
void LQVCreateCompanyEmailFooter(const char* name, const char* address, const char* contact,
                                 LStringLongTemplate<char>& footer);

void LInvoiceEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                    char* subject, LStringLongTemplate<char>& body);
void LOrderEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                  char* subject, LStringLongTemplate<char>& body);
void LQuoteEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                  char* subject, LStringLongTemplate<char>& body);
void LCreditNoteEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                       char* subject, LStringLongTemplate<char>& body);
void LPackingSlipEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                        char* subject, LStringLongTemplate<char>& body);
void LDeliveryStatementEmailSubjectAndMessage(LProfile& profile, const char* number,
                                              const char* comment, char* subject,
                                              LStringLongTemplate<char>& body);
void LPaymentEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                    char* subject, LStringLongTemplate<char>& body);
// number is the invoice's.
void LShipLabelEmailSubjectAndMessage(LProfile& profile, const char* number, const char* comment,
                                      char* subject, LStringLongTemplate<char>& body);
void LCustomerShipLabelEmailSubjectAndMessage(LProfile& profile, const char* comment, char* subject,
                                              LStringLongTemplate<char>& body);
void LStatementEmailSubjectAndMessage(LProfile& profile, const char* customer, const char* comment,
                                      char* subject, LStringLongTemplate<char>& body);
void LReportEmailSubjectAndMessage(LProfile& profile, const char* title, const char* subTitle,
                                   const char* comment, char* subject,
                                   LStringLongTemplate<char>& body);

void LInvoiceEmailSubjectAndMultipartBody(LProfile& profile, const char* number,
                                          const char* comment, char* subject,
                                          LStringLongTemplate<char>& html,
                                          LStringLongTemplate<char>& text);
void LPaymentEmailSubjectAndMultipartBody(LProfile& profile, const char* number,
                                          const char* comment, char* subject,
                                          LStringLongTemplate<char>& html,
                                          LStringLongTemplate<char>& text);
