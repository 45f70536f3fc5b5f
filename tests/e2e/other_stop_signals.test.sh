# Every signal that ends a program by default and is not a crash: with a
# changed list open, the list is saved, the terminal is given back as it was
# and the program ends by that signal. (SIGTERM, SIGHUP and a closed
# terminal: stop_saves; crash signals: crash_signals.)
source "$E2E_DIR/harness.sh"
source "$E2E_DIR/list_steps.sh"

# SIGQUIT and SIGXCPU end with a core dump; none is wanted here.
ulimit -c 0

for signal in INT QUIT USR1 USR2 ALRM VTALRM PROF XCPU PWR IO STKFLT RTMIN RTMAX; do
    rm -f "$E2E_WORK/KLNE3B_.SDF"
    copy_fixture KLNE3B_.SDF
    start_in_shell
    open_ne3b
    grade_first_student 6
    end_by_signal "$signal"
    ne3b_saved_with 60 || fail "the change was not saved at SIG$signal"
    expect_only_in_work "at SIG$signal" KLNE3B_.SDF KLNE3B_.BAK
    new_terminal
done
