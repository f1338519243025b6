#pragma once

class QLocale;

// The program's own texts in the user's language, where a translation is built in.
namespace Translation {
// Returns false, leaving the English texts, when there is none for the locale.
bool install(const QLocale& locale);
} // namespace Translation
