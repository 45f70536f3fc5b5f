#pragma once
// The host files of kwanto-list's commands, by host path: where a list lies
// (the list file layer works on DOS names in the current directory, so a
// list is reached by going to its folder and naming it there), whole files
// read, and outputs written beside the old ones and renamed over them.

#include <string>
#include <string_view>

struct ListPlace {
    std::string dir, name;
};

// The folder and the name of a path: "." for a bare name, "/" at the root.
ListPlace placeOf(const std::string& path);

// The name in the folder, as the user would write it: a bare name in ".".
std::string joinPath(const std::string& dir, const std::string& name);

// Goes to a folder for the file layer and, when it goes out of scope, back
// to the folder it started in (a failure to return is told).
class InFolder {
  public:
    explicit InFolder(const std::string& dir);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    bool entered = false;
    int error = 0; // the errno when the folder was not entered

  private:
    int home = -1;
};

// The whole of a regular file, or of standard input for "-". False with the
// reason in `why`.
bool readWhole(const std::string& path, std::string& bytes, std::string& why);

// Writes all the bytes to fd; false with errno.
bool writeAll(int fd, std::string_view bytes);

// A new hidden file beside path, for a whole new version of it, with the mode
// a plain create would give or the old file's. The descriptor with its name
// in `temp`, or -1 with errno.
int tempBeside(const std::string& path, std::string& temp);

// An export file: written beside the old one and renamed over it when whole,
// so an old export stays as it was when the new one fails. "" or the reason.
std::string replaceFile(const std::string& path, std::string_view bytes);
