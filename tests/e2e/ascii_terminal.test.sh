# Where the locale has no UTF-8, the frame is drawn with ASCII stand-ins.
source "$E2E_DIR/harness.sh"

start_kwanto LANG=C LC_ALL=C
wait_for "als leraren agenda"
expect_screen <<'SCREEN'
+===========================KWANTO 1.0+
|              +======+               |
|              |KWANTO|               |
|              +======+               |
|         de KELVO Marimbola          |
|         als leraren agenda          |
|                                     |
+=================================<+==+
SCREEN
