/*
 * Starts and closes workbooks, turning a failure of libxlsxwriter into a reason text.
 */
#include "tools/list/lists/workbook_output.h"

#include "i18n/messages.h"

std::string startWorkbook(const std::string& path, lxw_workbook*& book) {
    // The path's folder: "/a/b.xlsx" gives "/a", while "/b.xlsx" and "b.xlsx" both give "" here
    // and become "/" and "." below.
    std::string dir = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    if (dir.empty())
        dir = path.rfind('/') == 0 ? "/" : ".";
    lxw_workbook_options options{};
    options.tmpdir = dir.data(); // the library keeps a copy
    book = workbook_new_opt(path.c_str(), &options);
    if (book == nullptr)
        return _("libxlsxwriter cannot start the workbook");
    return "";
}

std::string closeWorkbook(lxw_workbook* book) {
    lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR)
        return lxw_strerror(e);
    return "";
}
