// Builds the data files shipped beside the programs from their text sources.
//
//     make_data ids MOVEABLES.txt STATICS.txt OUT      object names by slot ("tr5ids.bin")
//     make_data layout IN.txt OUT                      a binary file from typed field lines
//     make_data counterparts TABLE.txt TR4.txt TR1.txt TR2.txt TR3.txt TR5.txt OUT.inc
//                                                      TR4 objects' counterparts, as C++ source
//
// Name lists hold "<slot> <NAME>" lines with slots counting up from 0. The names file is
// u32 count, count 64-byte names padded with blanks, for the moveables and then the statics.
// Layout lines are "<type> <value> [x <count>]" with type u8, u16, i16 or u32, little-endian;
// "#" starts a comment. Any malformed line stops the build.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kNameBytes = 64;

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
    std::exit(1);
}

std::vector<std::string> ReadLines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(file, 0, "cannot open");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        lines.push_back(line);
    }
    return lines;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::vector<std::string> ReadNames(const std::string& file) {
    std::vector<std::string> names;
    int n = 0;
    for (const auto& line : ReadLines(file)) {
        ++n;
        std::istringstream fields(line);
        long slot;
        std::string name, extra;
        if (!(fields >> slot)) {
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            Fail(file, n, "expected \"<slot> <NAME>\"");
        }
        if (!(fields >> name) || (fields >> extra)) Fail(file, n, "expected \"<slot> <NAME>\"");
        if (slot != static_cast<long>(names.size())) Fail(file, n, "slots must count up from 0 without gaps");
        if (name.size() > kNameBytes) Fail(file, n, "a name is at most 64 characters");
        names.push_back(name);
    }
    return names;
}

void AppendNames(const std::string& file, std::vector<std::uint8_t>& out) {
    const std::vector<std::string> names = ReadNames(file);
    PutU32(out, static_cast<std::uint32_t>(names.size()));
    for (auto name : names) {
        name.resize(kNameBytes, ' ');
        out.insert(out.end(), name.begin(), name.end());
    }
}

std::vector<std::uint8_t> Layout(const std::string& file) {
    std::vector<std::uint8_t> out;
    int n = 0;
    for (const auto& line : ReadLines(file)) {
        ++n;
        std::istringstream fields(line);
        std::string type, times, extra;
        long long value;
        long long count = 1;
        if (!(fields >> type)) continue;
        if (!(fields >> value)) Fail(file, n, "a value must follow the type");
        if (fields >> times) {
            if (times != "x" || !(fields >> count) || count < 0 || (fields >> extra)) {
                Fail(file, n, "expected \"<type> <value> [x <count>]\"");
            }
        }
        int bytes = 0;
        long long lo = 0, hi = 0;
        if (type == "u8") bytes = 1, lo = 0, hi = 0xFF;
        else if (type == "u16") bytes = 2, lo = 0, hi = 0xFFFF;
        else if (type == "i16") bytes = 2, lo = -32768, hi = 32767;
        else if (type == "u32") bytes = 4, lo = 0, hi = 0xFFFFFFFFLL;
        else Fail(file, n, "unknown type " + type);
        if (value < lo || value > hi) Fail(file, n, "value out of range for " + type);
        const auto bits = static_cast<std::uint64_t>(value);
        for (long long k = 0; k < count; ++k) {
            for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        }
    }
    return out;
}

long SlotOf(const std::vector<std::string>& names, const std::string& name, const std::string& file, int line) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<long>(i);
    Fail(file, line, "no object named " + name + " in its game's list");
}

// Rows "<TR4 name> <TR1> <UB> <TR2> <TR3> <TR5>", "-" where a game has none, checked against
// each game's name list (UB reads TR1's): the TR4 names by slot and one row per TR4 object.
std::string Counterparts(const std::vector<std::string>& args) {
    const std::string& table = args[1];
    const std::vector<std::string> tr4 = ReadNames(args[2]);
    const std::vector<std::string> games[5] = {ReadNames(args[3]), ReadNames(args[3]), ReadNames(args[4]),
                                               ReadNames(args[5]), ReadNames(args[6])};
    std::string out = "// Made by make_data from data/counterparts.txt and the games' object lists.\n";
    out += "inline constexpr const char* kTr4ObjectNames[] = {\n";
    for (const auto& name : tr4) out += "    \"" + name + "\",\n";
    out += "};\ninline constexpr CounterpartRow kCounterpartRows[] = {\n";
    std::vector<bool> seen(tr4.size(), false);
    int n = 0;
    for (const auto& line : ReadLines(table)) {
        ++n;
        std::istringstream fields(line);
        std::string name, extra;
        if (!(fields >> name)) continue;
        const long slot = SlotOf(tr4, name, table, n);
        if (seen[static_cast<std::size_t>(slot)]) Fail(table, n, name + " has a row already");
        seen[static_cast<std::size_t>(slot)] = true;
        out += "    {" + std::to_string(slot) + ", {";
        for (int g = 0; g < 5; ++g) {
            std::string target;
            if (!(fields >> target)) Fail(table, n, "expected a name or - for each of TR1, UB, TR2, TR3, TR5");
            const long id = target == "-" ? -1 : SlotOf(games[g], target, table, n);
            out += (g ? ", " : "") + std::string("{") + std::to_string(id) + ", \"" + (id < 0 ? "" : target) + "\"}";
        }
        if (fields >> extra) Fail(table, n, "more than six names");
        out += "}},\n";
    }
    return out + "};\n";
}

void Write(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail(file, 0, "cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "ids") {
        std::vector<std::uint8_t> out;
        AppendNames(args[1], out);
        AppendNames(args[2], out);
        Write(args[3], out);
        return 0;
    }
    if (args.size() == 3 && args[0] == "layout") {
        Write(args[2], Layout(args[1]));
        return 0;
    }
    if (args.size() == 8 && args[0] == "counterparts") {
        const std::string text = Counterparts(args);
        Write(args[7], std::vector<std::uint8_t>(text.begin(), text.end()));
        return 0;
    }
    std::fprintf(stderr,
                 "usage: make_data ids MOVEABLES STATICS OUT | make_data layout IN OUT\n"
                 "       make_data counterparts TABLE TR4 TR1 TR2 TR3 TR5 OUT\n");
    return 2;
}
