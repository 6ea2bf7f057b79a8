/*
 * Converts the settings blocks to and from the byte image of MVXSHELL.DFT through ByteReader and
 * ByteWriter. Decoding reads the fixed blocks in order, stops at the first field the data cannot
 * supply and marks the result damaged; the link part is read only when bytes remain after the
 * fixed blocks. Encoding always writes the full image with five link slots. It refuses any text
 * too long for its slot instead of cutting it.
 */
#include "shell/settingsfile.h"

#include <algorithm>

#include "platform/core/binary.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace {

constexpr int kSlotCapacity = 255;
constexpr std::size_t kSlotSize = kSlotCapacity + 1;
// Three reserved bytes and a reserved integer after Use32Bit.
constexpr std::size_t kOptionsReserved = 7;

// Each field is stored only after it has been read whole, so a short buffer leaves the later
// fields at their defaults.
bool ReadOptions(mvx::ByteReader& r, TSetupOptions& o)
{
    std::int32_t v = 0;
    std::uint8_t b = 0;
    if (!r.i32(v)) return false;
    o.UnitSystem = v;
    if (!r.i32(v)) return false;
    o.IncludeHeader = v;
    if (!r.i32(v)) return false;
    o.IncludeSimCard = v;
    if (!r.u8(b)) return false;
    o.Use32Bit = b;
    return r.skip(kOptionsReserved);
}

template <std::size_t N>
bool ReadSlots(mvx::ByteReader& r, std::array<std::string, N>& texts)
{
    for (std::string& slot : texts) {
        std::string text;
        if (!r.shortStr(text, kSlotCapacity)) return false;
        slot = std::move(text);
    }
    return true;
}

// The entry is split at the first mark only, and everything after it is the bitmap name; an entry
// without a mark is all program path.
void SplitLinkEntry(const std::string& entry, std::string& app, std::string& bitmap)
{
    const std::size_t mark = entry.find(kBitmapMark);
    if (mark == std::string::npos) {
        app = entry;
        bitmap.clear();
    } else {
        app = entry.substr(0, mark);
        bitmap = entry.substr(mark + 1);
    }
}

// The link part after the fixed blocks; false when the data ended early or
// the count was out of range.
bool ReadLinkPart(mvx::ByteReader& r, TSettings& s)
{
    std::int32_t count = 0;
    if (!r.i32(count)) return false;
    if (count < 0) return false;   // nothing after such a count can be trusted
    // With a count of 7, for example, five entries fill slots 1 to 5, then 2 × 256 = 512 bytes are
    // skipped to reach the reserved integers. With a count below 5, the slots above it stay empty.
    const int stored = std::min(count, kDftLinkSlots);
    for (int k = 1; k <= stored; ++k) {
        std::string entry;
        if (!r.shortStr(entry, kSlotCapacity)) return false;
        SplitLinkEntry(entry, s.SetupPaths.LinkApps[k], s.LinkBitmaps[k]);
    }
    bool inRange = true;
    if (count > kDftLinkSlots) {
        // Only five slots exist; the reserved values follow the extra entries.
        inRange = false;
        if (!r.skip(static_cast<std::size_t>(count - kDftLinkSlots) * kSlotSize)) return false;
    }
    for (std::int32_t& v : s.SetupPaths.reservedInts) {
        std::int32_t x = 0;
        if (!r.i32(x)) return false;
        v = x;
    }
    for (std::uint8_t& v : s.SetupPaths.reservedBytes) {
        std::uint8_t x = 0;
        if (!r.u8(x)) return false;
        v = x;
    }
    // The two bytes of padding are not read.
    return inRange;
}

std::string LinkEntry(const TSettings& s, int k)
{
    std::string entry = s.SetupPaths.LinkApps[k];
    if (!s.LinkBitmaps[k].empty()) {
        entry += kBitmapMark;
        entry += s.LinkBitmaps[k];
    }
    return entry;
}

template <std::size_t N>
bool WriteSlots(mvx::ByteWriter& w, const std::array<std::string, N>& texts, const char* what,
                std::string* refused)
{
    for (std::size_t i = 0; i < N; ++i) {
        // The length is checked before the slot is written, and a refusal discards the whole
        // writer, so cut text is never encoded. The index in the message counts from 0.
        if (texts[i].size() > static_cast<std::size_t>(kSlotCapacity)) {
            if (refused) *refused = std::string(what) + " " + std::to_string(i);
            return false;
        }
        w.shortStr(texts[i], kSlotCapacity);
    }
    return true;
}

} // namespace

TDftContents DecodeDFT(std::span<const std::uint8_t> data)
{
    TDftContents c;
    TSettings& s = c.Settings;
    // In memory the link count is always 5, whatever the file says, which matches what EncodeDFT
    // writes.
    s.SetupPaths.LinkCount = kDftLinkSlots;
    mvx::ByteReader r(data);
    if (!ReadOptions(r, s.SetupOptions) || !ReadSlots(r, s.ToolCommands) || !ReadSlots(r, s.SetupPaths.ToolDirs)) {
        c.damaged = true;
        return c;
    }
    if (r.atEnd()) return c;   // a file without the link part is complete
    if (!ReadLinkPart(r, s)) c.damaged = true;
    return c;
}

std::optional<std::vector<std::uint8_t>> EncodeDFT(const TSettings& s, std::string* refused)
{
    mvx::ByteWriter w;
    const TSetupOptions& o = s.SetupOptions;
    w.i32(o.UnitSystem);
    w.i32(o.IncludeHeader);
    w.i32(o.IncludeSimCard);
    w.u8(o.Use32Bit);
    w.zeros(kOptionsReserved);
    if (!WriteSlots(w, s.ToolCommands, "tool command", refused)) return std::nullopt;
    if (!WriteSlots(w, s.SetupPaths.ToolDirs, "tool directory", refused)) return std::nullopt;
    // The link part is 4 + 5 × 256 + 10 × 4 + 10 + 2 = 1336 bytes after offset 4116, which gives
    // the 5452-byte total.
    w.i32(kDftLinkSlots);
    for (int k = 1; k <= kDftLinkSlots; ++k) {
        const std::string entry = LinkEntry(s, k);
        if (entry.size() > static_cast<std::size_t>(kSlotCapacity)) {
            if (refused) *refused = "link " + std::to_string(k);
            return std::nullopt;
        }
        w.shortStr(entry, kSlotCapacity);
    }
    // Reserved values read from a file are written back unchanged.
    for (std::int32_t v : s.SetupPaths.reservedInts) w.i32(v);
    for (std::uint8_t v : s.SetupPaths.reservedBytes) w.u8(v);
    w.zeros(2);
    return w.take();
}

std::string DFTFileName(const std::string& programDir)
{
    return mvx::joinName(programDir, "MVXSHELL.DFT");
}

bool WriteDFTFile(const std::string& fileName, const TSettings& s, std::string* error)
{
    std::string refused;
    const auto bytes = EncodeDFT(s, &refused);
    if (!bytes) {
        // refused names the slot, for example "link 3" or "tool command 0".
        if (error) *error = refused + " is longer than 255 characters";
        return false;
    }
    const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return mvx::writeFileAtomic(mvx::resolvePath(fileName), view, error);
}
