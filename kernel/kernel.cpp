/*
 * Carries out the two calls of the export. Status 0 resets everything, reads the deck named in
 * `deck`, builds a Model, writes the listing beside the deck, starts a Simulation and fills the
 * exchange buffers. Status 1 advances that simulation by one step and copies its plot values. The
 * calls share `state_`, the model, the simulation and the listing. A failed listing write is only
 * noted by `noteListing` while the work goes on, and `checkListing` turns it into `kErrListing`
 * when the call ends, so a listing that could not be written cannot pass for a good run.
 */
#include "kernel/kernel.h"

#include "kernel/components.h"
#include "kernel/errors.h"
#include "kernel/numbers.h"
#include "platform/core/formlines.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace mvx::kernel {

namespace {

// Blank-padded text in a fixed field, no terminator.  Callers have made
// sure that the text fits.
void putField(char* field, std::size_t width, const std::string& text)
{
    // The whole field is blanked first, so a short text leaves trailing spaces; `min` keeps the
    // copy inside the field.
    std::memset(field, ' ', width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

std::string lineNumber(int no)
{
    std::string s = std::to_string(no);
    // Right-aligns to five columns: 42 gives "   42". A number of six or more digits is returned
    // unpadded and widens its line.
    return std::string(s.size() < 5 ? 5 - s.size() : 0, ' ') + s;
}

// Why a deck could not be read: a FIFO, a folder or a loop of links named
// like a deck is there, only not a file.
std::string deckUnreadText(const std::string& deckFile)
{
    // Special files are tested first, so a FIFO or a folder gets its own wording before the
    // existence test.
    if (const std::optional<std::string> kind = notRegularFileKind(deckFile))
        return "The deck " + nameInText(notRegularFileText(deckFile, *kind)) + ".";
    struct stat st;
    // `lstat` looks at a link itself, so a link whose target is missing counts as present and gets
    // "cannot be read".
    if (lstat(deckFile.c_str(), &st) != 0)
        return "The deck " + nameInText(displayName(deckFile)) + " was not found.";
    return "The deck " + nameInText(displayName(deckFile)) + " cannot be read.";
}

} // namespace

Kernel::Kernel() = default;
Kernel::~Kernel() = default;

void Kernel::call(std::int32_t* status, double* info, double* values, char* names, char* titles, const char* deck)
{
    // Without a status pointer no result can be reported, so nothing is done.
    if (!status)
        return;
    try {
        if (*status == 0) {
            if (!info || !values || !names || !titles || !deck)
                *status = kErrInternal;
            else
                *status = checkListing(readDeck(info, values, names, titles, deck), info);
        } else if (*status == 1) {
            *status = values ? checkListing(step(values), info) : kErrInternal;
            // `Stopped` is set even after `checkListing` has reset the kernel, so later status-1
            // calls get `kErrStopped` rather than `kErrNotRead`.
            if (*status == kErrListing)
                state_ = State::Stopped;
        } else {
            *status = kErrStatus;
        }
    } catch (...) {
        // Nothing may leave the library; the run is over.
        reset();
        *status = kErrInternal;
    }
}

void Kernel::reset()
{
    // The simulation is released before the model it was built from.
    state_ = State::Empty;
    simulation_.reset();
    model_.reset();
    if (listing_.isOpen())
        noteListing(listing_.close());
}

void Kernel::noteListing(bool written)
{
    // Only the first failure is recorded; later ones do not replace its error code.
    if (written || listingFailed_)
        return;
    listingFailed_ = true;
    listingError_ = listing_.error();
}

void Kernel::list(const std::string& line)
{
    noteListing(listing_.writeLine(line));
}

std::int32_t Kernel::checkListing(std::int32_t rc, double* info)
{
    // A listing failure replaces success or a deck-error count (rc above `kDeckErrorBase`), since
    // those rely on the listing. Other codes, such as `kErrDeckMissing`, are kept. Example: rc =
    // `kDeckErrorBase` + 3 with a failed listing returns `kErrListing`.
    if (listingFailed_ && (rc == 0 || rc > kDeckErrorBase)) {
        reset();
        rc = kErrListing;
    }
    if (info && rc == kErrListing)
        info[kInfoSystemError] = listingError_;
    else if (info && (rc == kErrOutputFile || rc == kErrWrite))
        info[kInfoSystemError] = outputError_;
    return rc;
}

void Kernel::clearBuffers(double* info, double* values, char* names, char* titles) const
{
    std::fill(info, info + kInfoCount, 0.0);
    // -1 means no online plot; `fillBuffers` sets it to 0 when there is one.
    info[kInfoOnline] = -1;
    std::fill(values, values + kValueCount, 0.0);
    std::memset(names, ' ', kValueCount * kNameWidth);
    std::memset(titles, ' ', kTitlesSize);
}

std::int32_t Kernel::readDeck(double* info, double* values, char* names, char* titles, const char* deckBuf)
{
    reset();
    // These are cleared after `reset`, because closing the previous run's listing there may have
    // set them.
    listingFailed_ = false;
    listingError_ = 0;
    outputError_ = 0;
    clearBuffers(info, values, names, titles);

    // The name must end with a NUL inside `kDeckBufSize` bytes and must not be empty.
    const void* nul = std::memchr(deckBuf, 0, kDeckBufSize);
    if (!nul || nul == deckBuf)
        return kErrDeckName;
    const std::string deckName(deckBuf, static_cast<const char*>(nul));
    const std::string deckFile = resolvePath(deckName);
    const DeckPlace place{deckFile, folderPart(deckFile), fileNamePart(baseName(deckName))};
    const std::string listingFile = listingFileFor(place);
    // The comparison ignores case, so a deck named `X.LST` would be overwritten by its own
    // listing.
    if (upperAscii(listingFile) == upperAscii(deckFile))
        return kErrListing; // the listing would replace the deck
    // A deck is read a line at a time, twice (its statements, then the
    // listing), and never held whole; only an encoded input form, decoded
    // as a whole, is held.
    const bool encoded = forms::IsEncodedFormName(deckFile);
    std::optional<std::string> decoded;
    FileDeckSource file;
    bool readable = isReadableFile(deckFile);
    if (readable && encoded) {
        decoded = readFileBytes(deckFile);
        if (decoded)
            decoded = forms::DeckText(*decoded, deckFile);
        // A read or decode failure makes the deck count as unreadable.
        readable = decoded.has_value();
    } else if (readable) {
        readable = file.open(deckFile);
    }
    // The listing is created even for an unreadable deck so that the reason can be written into
    // it. If it cannot be created, the status still tells a missing deck from a listing failure.
    if (!listing_.create(listingFile)) {
        noteListing(false);
        return readable ? kErrListing : kErrDeckMissing;
    }
    list("MORVEX listing of " + nameInText(deckFile));
    list("");
    if (!readable) {
        list("*** " + deckUnreadText(deckFile));
        listing_.close();
        return kErrDeckMissing;
    }
    if (decoded) {
        // The decoded text is read through a source that exists only for this run's start.
        TextDeckSource text(*decoded);
        return startRun(text, place, info, values, names, titles);
    }
    return startRun(file, place, info, values, names, titles);
}

std::int32_t Kernel::startRun(DeckSource& source, const DeckPlace& place, double* info, double* values,
                              char* names, char* titles)
{
    const Deck deck = kernel::readDeck(source);
    // First pass over the deck. A source that failed part way gives a partial deck, which is not
    // built.
    if (source.failed()) {
        list("*** " + nameInText(displayName(place.deckFile)) + " could not be read to its end.");
        reset();
        return kErrDeckMissing;
    }
    model_ = buildModel(deck, place);
    writeListing(source, *model_);
    // `writeListing` reads the deck a second time, so the read can fail again here.
    if (source.failed()) {
        list("*** " + nameInText(displayName(place.deckFile)) + " could not be read to its end.");
        reset();
        return kErrDeckMissing;
    }
    if (!model_->errors.empty()) {
        // The count is capped at 2147482647 (1000 below the 32-bit maximum), so adding
        // `kDeckErrorBase` stays within `int32_t` when the base is at most 1000.
        const auto count = static_cast<std::int32_t>(std::min<std::size_t>(model_->errors.size(), 2147482647));
        reset();
        return kDeckErrorBase + count;
    }

    simulation_ = std::make_unique<Simulation>(*model_);
    std::string why;
    if (const std::int32_t rc = simulation_->start(why)) {
        // Taken before `reset` destroys the simulation, so that `checkListing` can report it.
        outputError_ = simulation_->systemError();
        list("*** Error " + std::to_string(rc) + " at the start time: " + why);
        reset();
        return rc;
    }
    listRun(*model_);
    fillBuffers(info, values, names, titles);
    state_ = State::Ready;
    return 0;
}

// Every line of the deck as it stands, in pieces where it is long.
void Kernel::listLine(DeckSource& source, const DeckLine& line, int no)
{
    // Flushed with the listing's next whole line, not line by line.
    const std::string number = lineNumber(no) + "  ";
    // A line that is neither cut nor offset is written from its head in one piece.
    if (!line.cut() && line.lead == 0) {
        noteListing(listing_.writePart(number + line.head + "\r\n"));
        return;
    }
    noteListing(listing_.writePart(number));
    // Longer lines are read back from the source in 1 MiB pieces, so the line is never held whole.
    // A failed read ends the line early and is caught by `source.failed()` in `startRun`.
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    std::string piece;
    for (std::uint64_t from = 0; from < line.length; from += kPiece) {
        if (!source.read(line, from, kPiece, piece))
            break;
        noteListing(listing_.writePart(piece));
    }
    noteListing(listing_.writePart("\r\n"));
}

void Kernel::writeListing(DeckSource& source, const Model& model)
{
    auto error = model.errors.begin();
    // Works because `buildModel` sorts the errors by line: one forward iterator lists each error
    // right after the line it names.
    auto listErrorsUpTo = [&](int line) {
        for (; error != model.errors.end() && error->line <= line; ++error)
            list("*** Error on line " + std::to_string(error->line) + ": " + error->reason);
    };
    int no = 0;
    // Second pass; the first pass left the source at its end.
    source.rewind();
    for (DeckLine line; source.next(line);) {
        ++no;
        listLine(source, line, no);
        listErrorsUpTo(no);
    }
    // Lists errors on lines after the last one read, such as a missing SIMULATION reported on the
    // deck's last line.
    listErrorsUpTo(2147483647);
    list("");
    const std::size_t n = model.errors.size();
    if (n == 0)
        list("No errors were found in the deck.");
    else if (n == 1)
        list("One error was found in the deck.");
    else
        list(std::to_string(n) + " errors were found in the deck.");
}

void Kernel::listRun(const Model& m)
{
    list("Simulation from " + shortText(m.start) + " to " + shortText(m.stop) + " with time step " +
         shortText(m.step) + ": " + std::to_string(m.intervals) + " steps after the start time.");
    for (const UnitModel& u : m.units)
        if (u.type == kPrinter || u.type == kPlotWriter)
            list((u.type == kPrinter ? "Output file of unit " : "Plot-data file of unit ") + std::to_string(u.number) +
                 ": " + nameInText(u.file));
    if (m.online.present)
        list("Online plot of " + std::to_string(m.online.leftCount) + " variables on the left axis and " +
             std::to_string(m.online.rightCount) + " on the right axis.");
    else
        list("No online plot.");
    list("");
}

void Kernel::fillBuffers(double* info, double* values, char* names, char* titles) const
{
    const Model& m = *model_;
    info[kInfoStart] = m.start;
    info[kInfoStop] = m.stop;
    info[kInfoStep] = m.step;
    const OnlinePlotModel& o = m.online;
    // Without an online plot these fields stay 0 from `clearBuffers`, and `kInfoOnline` stays -1.
    if (o.present) {
        info[kInfoLeftCount] = o.leftCount;
        info[kInfoRightCount] = o.rightCount;
        info[kInfoLeftMin] = o.leftMin;
        info[kInfoLeftMax] = o.leftMax;
        info[kInfoRightMin] = o.rightMin;
        info[kInfoRightMax] = o.rightMax;
        info[kInfoPages] = o.pages;
        info[kInfoDivisions] = o.divisions;
        info[kInfoPause] = o.pause;
        info[kInfoOnline] = 0;
        const std::vector<std::string>& curveNames = m.units[o.unit].inputNames;
        // Curve names beyond `kValueCount` are dropped, as are values in `copyValues`.
        for (std::size_t i = 0; i < curveNames.size() && i < kValueCount; ++i)
            putField(names + i * kNameWidth, kNameWidth, curveNames[i]);
        putField(titles, kTitleWidth, o.leftTitle);
        putField(titles + kTitleWidth, kTitleWidth, o.rightTitle);
    }
    copyValues(values);
}

void Kernel::copyValues(double* values) const
{
    const std::vector<double>& v = simulation_->plotValues();
    for (std::size_t i = 0; i < v.size() && i < kValueCount; ++i)
        values[i] = v[i];
}

std::int32_t Kernel::step(double* values)
{
    if (state_ == State::Empty)
        return kErrNotRead;
    if (state_ == State::Stopped)
        return kErrStopped;
    std::string why;
    // A failed step stops the run for good: each later step returns `kErrStopped`.
    if (const std::int32_t rc = simulation_->step(why)) {
        outputError_ = simulation_->systemError();
        list("*** Error " + std::to_string(rc) + " in step " + std::to_string(simulation_->stepNo()) + ": " + why);
        state_ = State::Stopped;
        return rc;
    }
    copyValues(values);
    // Written once, on the step whose number equals the model's interval count.
    if (simulation_->stepNo() == model_->intervals)
        list("The stop time " + shortText(model_->stop) + " was reached after " +
             std::to_string(simulation_->stepNo()) + " steps.");
    return 0;
}

} // namespace mvx::kernel
