#pragma once
// The host files of kwanto-list's commands, by host path: where a list lies
// (the list file layer works on DOS names in the current directory, so a
// list is reached by going to its folder and naming it there) and whole
// files read and written. An output file is replaced the safe way by the
// file layer (files/save/file_replacement.h).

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

// Whether `in` entered its folder `dir`; if not, the reason is told.
bool enteredOrTold(const InFolder& in, const std::string& dir);

// The whole of a regular file, or of standard input for "-". False with the
// reason in `why`.
bool readWhole(const std::string& path, std::string& bytes, std::string& why);

// Writes all the bytes to fd; false with errno.
bool writeAll(int fd, std::string_view bytes);
