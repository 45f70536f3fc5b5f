// kwanto-list import: grades brought back into a list from a spreadsheet or
// a results file. The file is read and every change worked out before the
// list is held (tools/list/import/import_plan.h); the list is changed only when
// nothing is refused, and written by the same save as every other command.

#include <ctime>
#include <iostream>

#include "files/dos_errors.h"
#include "files/save/held_list.h"
#include "gradelist/gradelist.h"
#include "i18n/messages.h"
#include "tools/list/lists/command_files.h"
#include "tools/list/import/import_plan.h"
#include "tools/list/import/import_values.h"
#include "tools/list/lists/list_access.h"
#include "tools/list/commands/list_commands.h"
#include "tools/list/text/messages.h"
#include "tools/list/tables/table_file.h"

namespace {

std::string todayInList() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return listDateText({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

// Tells the plan's problems, or its conflicts when they are not forced, and
// shows its changes; then changes the list and saves it, unless only shown.
int carryOut(const ListCommand& c, ImportPlan& plan, const std::string& path,
             const std::string& shownFile) {
    for (const std::string& note : plan.notes)
        std::cout << clean(shownFile + ": " + note) << "\n";
    if (!plan.problems.empty()) {
        for (const std::string& p : plan.problems)
            tell(shownFile + ": " + p);
        tell(fill(_("{1}: nothing is changed"), {path}));
        return 1;
    }
    if (c.keepList)
        for (const std::string& line : keepListValues(plan))
            std::cout << clean(line) << "\n";
    for (const std::string& line : planLines(plan))
        std::cout << clean(line) << "\n";
    std::size_t conflicts = plan.conflicts();
    if (conflicts > 0 && !c.force) {
        std::cout.flush();
        tell(
            fill(_("{1}: {2} changed in the spreadsheet and in the list since the export; "
                   "nothing is changed (--force takes the spreadsheet's, --keep-list the "
                   "list's)"),
                 {path, conflicts == 1 ? std::string(_("1 value was"))
                                       : fill(_("{1} values were"), {std::to_string(conflicts)})}));
        return 1;
    }
    if (plan.empty()) {
        std::cout << clean(fill(_("{1}: nothing to change"), {path})) << "\n";
        return 0;
    }
    if (c.dryRun) {
        std::cout << clean(fill(_("{1}: a dry run; the list is not changed"), {path})) << "\n";
        return 0;
    }
    std::cout.flush();
    applyPlan(plan, shownFile);
    SaveChoice choice;
    choice.force = c.force;
    if (int status = saveList(path, choice))
        return status;
    std::size_t changes = plan.cells.size() + plan.works.size() + plan.newWorks.size();
    std::cout << clean(changes == 1
                           ? fill(_("{1}: 1 change made"), {path})
                           : fill(_("{1}: {2} changes made"), {path, std::to_string(changes)}))
              << "\n";
    return 0;
}

// Who holds the list that a dry run reads as last saved.
void tellHolder(const std::string& path, const HolderNote* holder) {
    if (holder == nullptr) {
        std::cout << clean(fill(_("{1}: the list is open in kwanto or another kwanto-list; the "
                                  "dry run shows the changes against the list as last saved"),
                                {path}))
                  << "\n";
        return;
    }
    char since[32];
    holderSince(*holder, since, sizeof since);
    std::cout << clean(fill(_("{1}: the list is open by {2} since {3} on {4}; the dry run shows "
                              "the changes against the list as last saved"),
                            {path, holder->user, since, holder->host}))
              << "\n";
}

} // namespace

int runImport(const ListCommand& c) {
    const std::string& path = c.args[0];
    const std::string& file = c.args[1];
    const std::string shownFile =
        file == "-" ? std::string(_("standard input")) : placeOf(file).name;
    ListPlace place;
    if (int status = listPlaceOf(path, place))
        return status;

    // The file is read before the list is held, so the list is held only
    // for as long as the change takes.
    std::string bytes, why;
    if (!readWhole(file, bytes, why)) {
        tell(shownFile + ": " + why);
        return 2;
    }
    TableOptions options;
    options.sheet = c.sheet;
    Table table = readTableBytes(bytes, file, options);
    if (!table.error.empty()) {
        tell(shownFile + ": " + table.error);
        return 2;
    }
    for (const std::string& note : table.notes)
        tell(shownFile + ": " + note);
    bool own = isOwnExport(table);
    if (own && !c.results.work.empty()) {
        tell(fill(_("{1} is an export of kwanto-list, which brings its own works: --work and "
                    "the column options are for a results file"),
                  {shownFile}));
        return 2;
    }
    if (!own && c.results.work.empty()) {
        tell(fill(_("{1} is no export of kwanto-list: for a results file say which work its "
                    "grades are with --work TITLE"),
                  {shownFile}));
        return 2;
    }
    ExportRecord record;
    if (own && (table.kind == "XLSX" || table.kind == "ODS")) {
        TableOptions recordOptions;
        recordOptions.sheet = recordSheetName;
        Table recordSheet = readTableBytes(bytes, file, recordOptions);
        if (recordSheet.error.empty())
            readExportRecord(recordSheet, record);
        // A spreadsheet that saved the export as .ods may have dropped its
        // hidden sheet, and with it what tells the two sides' changes apart.
        if (!record.present && table.kind == "ODS")
            tell(fill(_("{1}: the .ods file lost the hidden sheet \"{2}\" that records the "
                        "list as exported: conflicts cannot be told"),
                      {shownFile, recordSheetName}));
    }

    InFolder in(place.dir);
    if (!enteredOrTold(in, place.dir))
        return 2;
    // A dry run changes nothing: it shows the changes against the list as
    // last saved, also while the program or another command holds it.
    bool hold = !c.dryRun;
    if (c.dryRun && holdListFile(place.name) == dosError::sharingViolation)
        tellHolder(path, refusedListHolder());
    if (c.dryRun)
        forgetListFile();
    if (int status = loadListHere(place.name, path, hold))
        return status;
    std::string today = todayInList();
    ResultsOptions results = c.results;
    results.nameColumn = c.nameColumn;
    results.numberColumn = c.numberColumn;
    results.classColumn = c.classColumn;
    ImportPlan plan = own ? planOwnExport(table, &record, today, results)
                          : planResults(table, results, today);
    int status = carryOut(c, plan, path, shownFile);
    forgetListFile();
    return status;
}
