#pragma once
// The output files of kwanto-list's commands (an export, a report): never
// written over what the program keeps (a grade list, its .BAK, the printer
// settings file; by name in any case, through a symbolic or hard link), and
// written whole or not at all, with no temporary file left behind, also when
// the command is stopped by SIGINT, SIGTERM or SIGHUP.

#include <string>
#include <string_view>

// Why the command may not write its output at the host path `output`, for
// the list in the folder `listDir`: "" when it may. The reason names what
// the file is ("a grade list", ...).
std::string outputRefusal(const std::string& output, const std::string& listDir);

// A temporary file for the making of an output by a library that opens it
// by its name: named after the output, in a new folder of mode 0700 made
// for it (mkdtemp) in the runtime or temporary folder, where no other
// account can put a link or another file in its place. It is removed with its
// folder when it goes out of scope, and when the command is ended by SIGINT,
// SIGTERM or SIGHUP meanwhile (the signal then ends the command as it would
// have). The made output is then copied to its place (writeOutputFile).
class OutputTemp {
  public:
    explicit OutputTemp(const std::string& output);
    ~OutputTemp();
    OutputTemp(const OutputTemp&) = delete;
    OutputTemp& operator=(const OutputTemp&) = delete;
    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    int error() const { return error_; } // the errno when it was not made

  private:
    std::string folder_, path_;
    int error_ = 0;
};

// Replaces the file at `output` by `bytes` the safe way (files/save/
// file_replacement.h), with SIGINT, SIGTERM and SIGHUP held back meanwhile:
// a stop comes when the new file is in place or dropped, so no hidden file
// is left. A symbolic link is written at what it leads to; an output that is
// no file (a FIFO, a device, a terminal) gets the bytes in place, and
// nothing is renamed over it. A folder that others may write without the
// sticky bit is told (files/save/hidden_file.h: noteOpenFolder). "" or the
// reason.
std::string writeOutputFile(const std::string& output, std::string_view bytes);
