#pragma once
// Messages in the user's language. The English text in the source is the key
// of the message catalogue (GNU gettext, po/*.po); LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG choose the language as usual. Only what is said around
// the program goes through here (the companion commands, the program's
// command line and its lines after the end); the 40x8 screens, the list files
// and the report stay as they are.

#include <cstddef>
#include <initializer_list>
#include <libintl.h>
#include <string>
#include <string_view>

// A message to translate where it is used, and one marked for the catalogue
// where it is defined (a table), to be translated with _() where it is used.
#define _(text) gettext(text)
#define N_(text) text

// Binds the catalogue of the commands and the program to the locale folder
// of the installation (PREFIX/share/locale beside the program's PREFIX/bin,
// or the locale/ folder of a build tree; KWANTO_LOCALEDIR overrides both)
// and takes the locale of the environment, but for LC_NUMERIC, which stays
// C (see decimalMark()).
void startMessages();

// A message (UTF-8: the catalogue is bound to UTF-8, whatever the locale) in
// the character set of the locale's terminal (LC_CTYPE), for what goes out
// to the terminal: as it is in a UTF-8 locale, else converted by iconv, a
// character that set lacks as its nearest form or '?', and a byte that is no
// UTF-8 (a file name of another set) as '?'. The first writes at most `room`
// bytes into `out`, with no allocation of its own, and gives their number.
std::size_t localText(std::string_view utf8, char* out, std::size_t room);
std::string localText(std::string_view utf8);

// The pattern with "{1}", "{2}", ... replaced by the arguments, so that a
// translation can put them where its language wants them: fill(_("{1} has
// {2} students"), {name, count}). A number without an argument stays as it is.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

// The decimal mark of the numbers a person reads in what the commands write
// (a grade 7.5, an average 5.50): the one the language of the messages uses
// (',' in Dutch), '.' where no catalogue is used. Machine formats (CSV,
// XLSX) keep their own.
char decimalMark();
