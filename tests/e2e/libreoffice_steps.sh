# LibreOffice as the terminal tests run it headless, on a profile of its own
# (sourced after harness.sh).

# recalculating_profile: makes a profile in $E2E_TMP/lo/profile (its path in
# `profile`) set to recalculate an OOXML workbook's formulas on load, which
# LibreOffice does not by default, and the folder $E2E_TMP/lo/out for its
# conversions.
recalculating_profile() {
    profile=$E2E_TMP/lo/profile
    mkdir -p "$profile/user" "$E2E_TMP/lo/out"
    cat >"$profile/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
XCU
}
