#pragma once
// Brings the business's invoice style up to date with the shared style templates: a
// style named after a template takes that template's fields; a customised style
// ("カスタム化") gains the fields of the template it came from that it lacks.

class LProfile;

void LTemplateMergeNewParameters(LProfile& business);
