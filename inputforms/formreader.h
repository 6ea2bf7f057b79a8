// Reading an input-form file into its document: the line loop, the
// commands, groups and element lines, with every reading error reported
// by its text and line.  No window is involved; the form window shows the
// messages and binds its controls to the document afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inputforms/formfile.h"
#include "inputforms/formmodel.h"

namespace mvx::forms {

// Called for every line read (the progress box).
class TReadProgress {
public:
    virtual ~TReadProgress() = default;
    virtual void Update(int line) = 0;
};

// Where the files a form names (list files, assigned files, pictures) are
// found and read.
class TFormFiles {
public:
    virtual ~TFormFiles() = default;
    // The path of an existing readable file of that name; none when missing.
    virtual std::optional<std::string> Find(const std::string& name) = 0;
    virtual std::optional<std::string> readBytes(const std::string& path) = 0;
};

// The list files of one reading or save, each read and parsed once
// however many elements show or follow it.
class TListFiles {
public:
    explicit TListFiles(TFormFiles& files) : files_(files) {}
    // The rows of the list file at `path`; none when it cannot be read.
    const std::optional<TListFile>& Rows(const std::string& path);

private:
    TFormFiles& files_;
    std::map<std::string, std::optional<TListFile>> read_;
};

// Files on disk: a relative name is taken in the form's folder, a
// root-relative one that is not at the root under the program directory.
class TDiskFormFiles : public TFormFiles {
public:
    TDiskFormFiles(std::string formFolder, std::string programDir);
    std::optional<std::string> Find(const std::string& name) override;
    std::optional<std::string> readBytes(const std::string& path) override;

private:
    std::string formFolder_;
    std::string programDir_;
};

struct TFormMessage {
    std::string Text;
    int Line = 0;  // 0: not tied to a line
    bool Beep = true;
    bool operator==(const TFormMessage&) const = default;
};

enum class TReadStatus {
    Ok,                 // read whole (the post-load pass may still report names)
    Failed,             // a reported error stopped the reading: the form is not shown
    MissingGroupClose,  // shown as read, without the post-load pass
};

struct TReadResult {
    TReadStatus Status = TReadStatus::Ok;
    std::vector<TFormMessage> Messages;
};

// Whether a line of an encoded file is text once decoded: it holds no
// control character but TAB, CR, LF, form feed and the end-of-file mark.
// Any other is the sign of a file that was never encoded as a form.
bool IsFormTextLine(std::string_view line);

// Reads the form from the file's bytes; `name` is the form's file name
// (it decides the encoding).  The document must be new.
TReadResult ReadDeck(std::string_view bytes, const std::string& name, TFormDocument& doc,
                     TFormFiles& files, TReadProgress* progress = nullptr);

// Reads the file `name` through `files` and then as ReadDeck.
TReadResult ReadDeckFile(const std::string& name, TFormDocument& doc, TFormFiles& files,
                         TReadProgress* progress = nullptr);

} // namespace mvx::forms
