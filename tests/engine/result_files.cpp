/*
 * Turns the two binary result files into plain structures that a test can compare field by field.
 * A ByteCursor loads the file and hands out its items strictly in order, so the sequence of reads
 * in the functions below is itself the description of the layout. Array lengths come from counts
 * at the front of the file. A read past the end throws, and expectEnd turns leftover bytes into an
 * error too, so a layout that is off by one item does not pass unnoticed.
 */
#include "result_files.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zarvo::engine::test {
namespace {

// Sequential little-endian reading of a whole file held in memory.
class ByteCursor {
public:
    explicit ByteCursor(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + path.string());
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::size_t size() const { return bytes_.size(); }
    std::size_t left() const { return bytes_.size() - position_; }

    // Builds the value from the lowest byte up, which works on a host of either byte order. The
    // bytes 10 0E 00 00 (hex) give 0x0E10 = 3600.
    std::int32_t integer()
    {
        std::uint32_t value = 0;
        for (int b = 0; b < 4; ++b) value |= static_cast<std::uint32_t>(byte()) << (8 * b);
        return static_cast<std::int32_t>(value);
    }

    // Reads the same four bytes as an integer and copies the bit pattern, without converting the
    // number: 0x3F800000 becomes 1.0.
    float real()
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(integer());
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Moves on by the full field whatever the text length: "J1" in a 32-byte field gives two
    // characters and skips 32 bytes. strnlen also copes with a field filled to its last byte, with
    // no terminator.
    std::string text(std::size_t fieldSize)
    {
        need(fieldSize);
        const char* start = bytes_.data() + position_;
        position_ += fieldSize;
        return std::string(start, strnlen(start, fieldSize));
    }

    std::vector<float> reals(int n)
    {
        std::vector<float> values(n);
        for (float& value : values) value = real();
        return values;
    }

    std::vector<std::int32_t> integers(int n)
    {
        std::vector<std::int32_t> values(n);
        for (std::int32_t& value : values) value = integer();
        return values;
    }

    unsigned char byte()
    {
        need(1);
        return static_cast<unsigned char>(bytes_[position_++]);
    }

private:
    // Guards the reads before position_ moves. position_ thus stays within the data, and the
    // unsigned subtraction in left() cannot wrap.
    void need(std::size_t n) const
    {
        if (left() < n) throw std::runtime_error("file ends early");
    }

    std::vector<char> bytes_;
    std::size_t position_ = 0;
};

void expectEnd(const ByteCursor& cursor)
{
    if (cursor.left() != 0) throw std::runtime_error("bytes beyond the last item");
}

// The fields have no markers, so each read relies on the one before it having taken exactly its
// share. Changing the order or a width shifts everything that follows.
void readNetwork(ByteCursor& in, OutFileContents& out, int nodes, int links, int tanks)
{
    for (std::string& title : out.titles) title = in.text(80);
    out.inputFile = in.text(260);
    out.reportFile = in.text(260);
    out.chemName = in.text(32);
    out.chemUnits = in.text(32);
    for (int i = 0; i < nodes; ++i) out.nodeIds.push_back(in.text(32));
    for (int k = 0; k < links; ++k) out.linkIds.push_back(in.text(32));
    out.startNodes = in.integers(links);
    out.endNodes = in.integers(links);
    out.linkTypes = in.integers(links);
    out.tankNodes = in.integers(tanks);
    out.tankAreas = in.reals(tanks);
    out.elevations = in.reals(nodes);
    out.lengths = in.reals(links);
    out.diameters = in.reals(links);
}

} // namespace

HydFileContents readHydFile(const std::filesystem::path& path)
{
    ByteCursor in(path);
    HydFileContents out;
    out.size = in.size();
    for (std::int32_t& value : out.header) value = in.integer();
    const int nodes = out.header[2];
    const int links = out.header[3];
    // The steps end with a record whose nextStep is 0, which is kept as well: steps of 3600, 3600
    // and 0 give three records.
    for (;;) {
        HydRecord record;
        record.time = in.integer();
        record.demand = in.reals(nodes);
        record.head = in.reals(nodes);
        record.flow = in.reals(links);
        record.status = in.reals(links);
        record.setting = in.reals(links);
        record.nextStep = in.integer();
        out.records.push_back(std::move(record));
        if (out.records.back().nextStep == 0) break;
    }
    // Stored without a check, so that the caller can test its value.
    out.endMark = in.byte();
    expectEnd(in);
    return out;
}

OutFileContents readOutFile(const std::filesystem::path& path)
{
    ByteCursor in(path);
    OutFileContents out;
    out.size = in.size();
    for (std::int32_t& value : out.prologue) value = in.integer();
    const int nodes = out.prologue[2];
    const int tanks = out.prologue[3];
    const int links = out.prologue[4];
    const int pumps = out.prologue[5];
    readNetwork(in, out, nodes, links, tanks);
    for (int p = 0; p < pumps; ++p) {
        OutPumpEnergy pump;
        pump.link = in.integer();
        for (float& value : pump.values) value = in.real();
        out.pumps.push_back(pump);
    }
    out.demandCharge = in.real();
    // Four values a node and eight a link, four bytes each: 2 nodes and 1 link take 4 * (8 + 8) =
    // 64 bytes. The casts make the product in size_t rather than int.
    const std::size_t periodBytes = 4 * (4 * static_cast<std::size_t>(nodes) + 8 * static_cast<std::size_t>(links));
    // Four reaction rates and three integers of four bytes each.
    const std::size_t epilogueBytes = 28;
    // Finds the periods from the bytes left, not from the count stored behind them. With 64-byte
    // periods, 156 bytes left are two periods and the 28 at the end.
    while (in.left() > epilogueBytes) {
        // An incomplete period is refused before it is read. A period of zero bytes would never
        // shorten what is left, and the loop would not end.
        if (periodBytes == 0 || in.left() < periodBytes + epilogueBytes) throw std::runtime_error("broken period");
        OutPeriod period;
        for (auto& block : period.node) block = in.reals(nodes);
        for (auto& block : period.link) block = in.reals(links);
        out.periods.push_back(std::move(period));
    }
    for (float& rate : out.reactionRates) rate = in.real();
    // Kept next to the periods actually read, so that a test can compare the two.
    out.periodCount = in.integer();
    out.warningFlag = in.integer();
    out.magic = in.integer();
    expectEnd(in);
    return out;
}

} // namespace zarvo::engine::test
