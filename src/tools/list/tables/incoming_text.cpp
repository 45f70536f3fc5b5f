/*
 * Fits texts from outside to what the list can hold and tells the user of the changes this forces.
 * A text first passes through listText, or listLabel for a label, which clean and shorten it as
 * UTF-8; storeText then puts the result into the list and reports letters its character set lacks.
 * The order matters, since storeText neither cleans nor shortens by itself. listIsAscii only
 * reads, going over the texts already in the list.
 */
#include "tools/list/tables/incoming_text.h"

#include "files/charset.h"
#include "gradelist/gradelist.h"
#include "i18n/messages.h"
#include "tools/list/text/list_texts.h"
#include "tools/list/text/messages.h"
#include "tools/list/tables/table_file.h"
#include "tools/list/text/text_encoding.h"

std::string listText(std::string_view text, std::size_t width, const std::string& where,
                     const char* what) {
    // C1 controls and the bidi controls go as the reader of a table takes
    // them out; the message never shows them.
    bool removed = false;
    // Tabs and line ends come back as blanks and do not set `removed`, so they change without a
    // message.
    std::string utf8 = cleanCell(text, removed);
    std::string plain;
    bool unfit = removed; // a comma, quotes or a control character: told
    for (char c : utf8) {
        // The cast keeps bytes of multi-byte characters, negative where char is signed, from
        // counting as below 32.
        bool control = static_cast<unsigned char>(c) < 32 || c == 127;
        unfit = unfit || c == ',' || c == '"' || control;
        // A comma becomes a blank so that the words around it stay apart, while a quote just goes:
        // `a, "b"` ends as `a b`.
        if (c == ',' || c == '\t')
            c = ' ';
        else if (c == '"' || control)
            continue;
        // Blanks at either end and doubled blanks go without a word.
        if (c == ' ' && (plain.empty() || plain.back() == ' '))
            continue;
        plain += c;
    }
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    if (unfit)
        tell(fill(_("{1}: {2} \"{3}\" holds characters a list cannot (a comma, quotes or "
                    "control characters): written as \"{4}\""),
                  {where, what, quotedPart(utf8), plain}));
    // The width counts characters, not bytes. This runs after the cleaning, so dropped characters
    // use up no room, and one text can cause both messages.
    if (charset::charCount(plain) > width) {
        std::string cut(utf8Prefix(plain, width));
        // The cut may fall just after a blank: "ab cd" at width 3 gives "ab ", kept as "ab".
        while (!cut.empty() && cut.back() == ' ')
            cut.pop_back();
        tell(fill(_("{1}: {2} \"{3}\" has {4} characters, the list holds {5}: shortened to "
                    "\"{6}\""),
                  {where, what, quotedPart(plain), std::to_string(charset::charCount(plain)),
                   std::to_string(width), cut}));
        plain = cut;
    }
    return plain;
}

std::string listLabel(std::string_view utf8, const std::string& where) {
    std::string label = listText(utf8, 20, where, "label");
    // One or two leading dashes are left alone, and a label shorter than three characters never
    // matches.
    if (label.compare(0, 3, "---") != 0)
        return label;
    // Dashes alone give no position to cut at, so the size is used and nothing remains; "----7b"
    // becomes "7b".
    std::string mended = label.substr(label.find_first_not_of('-') == std::string::npos
                                          ? label.size()
                                          : label.find_first_not_of('-'));
    while (!mended.empty() && mended.front() == ' ')
        mended.erase(0, 1);
    if (mended.empty())
        tell(fill(_("{1}: the label \"{2}\" starts with three dashes, which end the students of "
                    "a list: written with no label"),
                  {where, label}));
    else
        tell(fill(_("{1}: the label \"{2}\" starts with three dashes, which end the students of "
                    "a list: written as \"{3}\""),
                  {where, label, mended}));
    return mended;
}

void storeText(std::string_view utf8, FixedString<20>& held, SourceText<20>& source,
               const std::string& where, const char* what) {
    // gradeList.charset is read at each call, so it must be set before texts are stored.
    if (!storeListText(utf8, gradeList.charset, held, source))
        tell(fill(_("{1}: {2} \"{3}\" has letters that code page 437 lacks: written as "
                    "\"{4}\""),
                  {where, what, utf8, nearestInCp437(utf8)}));
}

bool listIsAscii() {
    auto ascii = [](std::string_view t) { return charset::isAscii(t); };
    // Once one text fails, the && skips the test of the rest.
    bool all = true;
    for (std::uint8_t i = 1; i <= 3; ++i)
        all = all && ascii(headerText(i));
    for (std::uint8_t w = 1; w <= workCount(); ++w)
        all = all && ascii(work(w).title) && ascii(work(w).date);
    for (std::uint8_t s = 1; s <= studentCount(); ++s)
        all = all && ascii(student(s).label) && ascii(student(s).name) && ascii(student(s).extra);
    return all;
}
