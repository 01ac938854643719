// The input file writer: the whole network and its settings as an input
// file that the reader takes back. Numbers are written with '.' whatever the
// process locale (numtext), so the writer never touches the locale.

#include "inpfile.h"

#include "clocktime.h"
#include "epanet.h"
#include "keywords.h"
#include "numtext.h"
#include "project.h"
#include "rules.h"
#include "toolkit.h"
#include "tokens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace zarvo::engine {
namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// "%-<width>s"
std::string left(std::string text, std::size_t width)
{
    // Longer text is kept whole and not cut to the width, so a long number widens its column but
    // keeps its value.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// "%<width>s"
std::string right(const std::string& text, std::size_t width)
{
    if (text.size() >= width) return text;
    return std::string(width - text.size(), ' ') + text;
}

// A text its reader takes as one token: one that holds a separator stands
// between double quotes.
std::string word(const std::string& text)
{
    return text.find_first_of(tokenSeparators) == std::string::npos ? text : "\"" + text + "\"";
}

// A number left in a column of the given width; it reads back as the same
// double, so a file written and read again runs as the network did.
std::string num(double value, std::size_t width)
{
    return left(exacttext(value), width);
}

// Writes the sections of the input file from a project it does not change. Lines begin with a
// newline instead of ending with one, which lets comment() or a further column still be added to
// the current line. The writer borrows both the project and the stream: saveinpfile opens and
// closes the file, and the project must outlive the writer because net_ is a reference into it.
class InpWriter {
public:
    InpWriter(const EngineProject* p, std::FILE* file)
        : p_(p), net_(p->network), file_(file)
    {
    }

    void write();

private:
    void put(const std::string& text) { std::fputs(text.c_str(), file_); }
    // The first newline ends the last line of the previous section and the second leaves a blank
    // line before the header.
    void section(const char* header) { put(std::string("\n\n") + header); }
    // Has to follow the last column of a line, since the rest of that line becomes the comment.
    void comment(const std::string& text)
    {
        if (!text.empty()) put("\t;" + text);
    }
    // User units per internal unit: stored values are multiplied by it when written and divided by
    // it when read.
    double factor(int quantity) const { return p_->unitFactors[quantity]; }
    const char* nodeid(int index) const { return net_.nodes[index].id; }
    const char* patternid(int index) const { return net_.patterns[index].id; }
    const char* curveid(int index) const { return net_.curves[index].id; }

    void title();
    void junctions();
    void reservoirs();
    void tanks();
    void pipes();
    void pumps();
    void valves();
    void demands();
    void emitters();
    void leakage();
    void status();
    void patterns();
    void curves();
    void controls();
    void rules();
    void quality();
    void sources();
    void mixing();
    void reactions();
    void energy();
    void times();
    void options();
    void report();
    void selection(const char* keyword, int selected, bool nodes);
    void reportfields();
    void tags();
    void coordinates();
    void vertices();

    std::string diametertext(const TankRecord& tank) const;
    std::string perdaytext(double coefficient) const;
    std::string pumpline(int k) const;
    std::string valvesetting(int k) const;
    std::string controlaction(const SimpleControl& control) const;
    std::string controlcondition(const SimpleControl& control) const;
    void optionlines();
    void qualityoption();
    void demandmodel();

    const EngineProject* p_;
    const NetworkData& net_;
    std::FILE* file_;
};

void InpWriter::write()
{
    title();
    junctions();
    reservoirs();
    tanks();
    pipes();
    pumps();
    valves();
    demands();
    emitters();
    leakage();
    status();
    patterns();
    curves();
    controls();
    rules();
    quality();
    sources();
    mixing();
    reactions();
    energy();
    times();
    options();
    report();
    tags();
    coordinates();
    vertices();
    // Ends the last line, which has no newline of its own, before saveauxdata and saveinpfile add
    // to the stream.
    put("\n");
}

void InpWriter::title()
{
    // Uses put and not section, so the file starts with the header and not with blank lines.
    put("[TITLE]");
    for (const auto& line : p_->title)
        if (line[0] != '\0') put(std::string("\n") + line);
}

void InpWriter::junctions()
{
    section("[JUNCTIONS]");
    put("\n;;" + left("ID", 31) + "\t" + left("Elev", 12) + "\t" + left("Demand", 12) + "\t"
        + left("Pattern", 31));
    for (int i = 1; i <= net_.junctionCount; ++i) {
        const NodeRecord& node = net_.nodes[i];
        // The line stops after the elevation although the heading also names demand and pattern;
        // demands() writes those, as a junction can have several categories.
        put("\n " + left(node.id, 31) + "\t" + left(readbacktext(node.elevation, factor(Quantity::Elevation)), 12));
        comment(node.comment);
    }
}

void InpWriter::reservoirs()
{
    section("[RESERVOIRS]");
    put("\n;;" + left("ID", 31) + "\t" + left("Head", 12) + "\t" + left("Pattern", 31));
    for (int i = 1; i <= net_.tankCount; ++i) {
        const TankRecord& tank = net_.tanks[i];
        // Reservoirs share the tank array and are told apart by a zero area; tanks() takes the
        // records with a positive one.
        if (tank.area != 0.0) continue;
        const NodeRecord& node = net_.nodes[tank.node];
        const std::string line =
            " " + left(node.id, 31) + "\t" + left(readbacktext(node.elevation, factor(Quantity::Elevation)), 12);
        put("\n" + line + "\t" + left(tank.pattern > 0 ? patternid(tank.pattern) : " ", 31));
        comment(node.comment);
    }
}

void InpWriter::tanks()
{
    section("[TANKS]");
    put("\n;;" + left("ID", 31) + "\t" + left("Elevation", 12) + "\t" + left("InitLevel", 12) + "\t"
        + left("MinLevel", 12) + "\t" + left("MaxLevel", 12) + "\t" + left("Diameter", 12) + "\t"
        + left("MinVol", 12) + "\t" + left("VolCurve", 31) + "\t" + left("Overflow", 12));
    const double ucf = factor(Quantity::Elevation);
    for (int i = 1; i <= net_.tankCount; ++i) {
        const TankRecord& tank = net_.tanks[i];
        if (tank.area <= 0.0) continue;
        const NodeRecord& node = net_.nodes[tank.node];
        const double elevation = node.elevation;
        std::string line = " " + left(node.id, 31) + "\t" + left(readbacktext(elevation, ucf), 12);
        // The records hold heads but the columns are levels, so the elevation goes along as the
        // offset: with a factor of 1, a head of 130 over an elevation of 100 is written as 30.
        for (const double head : {tank.initialHead, tank.minHead, tank.maxHead})
            line += "\t" + left(readbacktext(head, ucf, elevation), 12);
        line += "\t" + left(diametertext(tank), 12);
        line += "\t" + left(readbacktext(tank.minVolume, factor(Quantity::Volume)), 12);
        // The "*" holds the place of the volume curve when a tank may overflow but has none. With
        // blanks there, the YES added below would be taken as the curve ID, because blank columns
        // give the reader no token.
        const char* curve = tank.volumeCurve > 0 ? curveid(tank.volumeCurve)
                          : tank.canOverflow     ? "*"
                                                 : " ";
        line = "\n" + line + "\t" + left(curve, 31);
        if (tank.canOverflow) line += "\t" + left("YES", 12);
        put(line);
        comment(node.comment);
    }
}

// The diameter whose circle the reader turns into the tank's area.
std::string InpWriter::diametertext(const TankRecord& tank) const
{
    const double ucf = factor(Quantity::Elevation);
    // The area is the stored value, so the diameter has to be derived: an area of 78.54 gives
    // sqrt(4 * 78.54 / pi), about 10, times the unit factor. The lambda turns a written diameter
    // back into an area, so the digits are judged by the area they reproduce and not by the
    // diameter.
    return readbacktext(tank.area, std::sqrt(4.0 * tank.area / pi) * ucf, [ucf](double value) {
        const double diameter = value / ucf;
        return std::numbers::pi * diameter * diameter / 4.0;
    });
}

// Reaction coefficients are held per second and written per day.
std::string InpWriter::perdaytext(double coefficient) const
{
    // A stored coefficient of -1/86400 per second is written as -1.
    return readbacktext(coefficient, secondsPerDay);
}

void InpWriter::pipes()
{
    section("[PIPES]");
    put("\n;;" + left("ID", 31) + "\t" + left("Node1", 31) + "\t" + left("Node2", 31) + "\t"
        + left("Length", 12) + "\t" + left("Diameter", 12) + "\t" + left("Roughness", 12) + "\t"
        + left("MinorLoss", 12) + "\t" + left("Status", 6));
    const bool darcy = p_->hydraulics.headLossFormula == HeadLossFormula::DarcyWeisbach;
    for (int i = 1; i <= net_.linkCount; ++i) {
        const LinkRecord& link = net_.links[i];
        // The test keeps both plain and check-valve pipes, whose type values do not exceed
        // LinkType::Pipe; pumps and valves have their own sections.
        if (link.type > LinkType::Pipe) continue;
        // Darcy-Weisbach roughness is a length, written in thousandths of the elevation unit:
        // 0.00085 stored with a factor of 1 becomes 0.85. The other formulas use a plain
        // coefficient, hence the factor 1.
        const double roughnessFactor = darcy ? 1000.0 * factor(Quantity::Elevation) : 1.0;
        const std::string line = " " + left(link.id, 31) + "\t" + left(nodeid(link.startNode), 31)
                               + "\t" + left(nodeid(link.endNode), 31) + "\t"
                               + left(readbacktext(link.length, factor(Quantity::Length)), 12) + "\t"
                               + left(readbacktext(link.diameter, factor(Quantity::Diameter)), 12) + "\t"
                               + left(readbacktext(link.initialSetting, roughnessFactor), 12) + "\t"
                               + num(userminorloss(link), 12);
        // CV takes the place of the status in this column, so a check-valve pipe that starts
        // closed shows its closed state only in the lines of status().
        const char* state = link.type == LinkType::CvPipe                   ? "CV"
                          : link.initialStatus <= LinkStatus::Closed ? "CLOSED"
                                                                     : " ";
        put("\n" + line + "\t" + left(state, 6));
        comment(link.comment);
    }
}

// The line of a pump without a curve or power: its curve parameters, which
// only a pump that validation refuses can have.
std::string InpWriter::pumpline(int k) const
{
    const PumpRecord& pump = net_.pumps[k];
    const double hcf = factor(Quantity::Head);
    const double qcf = factor(Quantity::Flow);
    // h0 is held with its sign reversed, so -h0 is the head at zero flow. With h0 -100, r 0.25, q0
    // 10 and n 2, the first two numbers are 100 and 100 - 0.25 * 100 = 75 before the unit factors.
    return " " + right(exacttext(-pump.h0 * hcf), 12) + " "
         + right(exacttext((-pump.h0 - pump.r * std::pow(pump.q0, pump.n)) * hcf), 12) + " "
         + right(exacttext(pump.q0 * qcf), 12) + "          0.0 "
         + right(exacttext(pump.qMax * qcf), 12);
}

void InpWriter::pumps()
{
    section("[PUMPS]");
    put("\n;;" + left("ID", 31) + "\t" + left("Node1", 31) + "\t" + left("Node2", 31) + "\t"
        + left("Parameters", 12));
    for (int k = 1; k <= net_.pumpCount; ++k) {
        const PumpRecord& pump = net_.pumps[k];
        const LinkRecord& link = net_.links[pump.link];
        std::string line = " " + left(link.id, 31) + "\t" + left(nodeid(link.startNode), 31) + "\t"
                         + left(nodeid(link.endNode), 31);
        // A head curve wins over a power left from an earlier setting.
        if (pump.headCurve > 0) {
            line += std::string("\tHEAD ") + curveid(pump.headCurve);
        } else if (pump.pumpType == PumpType::ConstantPower) {
            // For a constant-power pump the minorLoss field of its link carries the power, so it
            // is written without the conversion that pipes and valves apply to a minor loss.
            line += "\tPOWER " + exacttext(link.minorLoss);
        } else {
            // These lines carry no SPEED keyword; status() writes the speed of such a pump when it
            // is open and its speed differs from 1.
            put("\n" + line + pumpline(k));
            continue;
        }
        if (pump.speedPattern > 0) line += std::string("\tPATTERN ") + patternid(pump.speedPattern);
        // A speed of 1 is the normal case and is left out of the line.
        if (link.initialSetting != 1.0) line += "\tSPEED " + exacttext(link.initialSetting);
        put("\n" + line);
        comment(link.comment);
    }
}

// Setting and minor loss of a valve record, with the curve of a GPV or PCV.
std::string InpWriter::valvesetting(int valve) const
{
    // The argument is an index into the valve records, not a link index; the link is found through
    // the record.
    const LinkRecord& link = net_.links[net_.valves[valve].link];
    const double unit = settingunitfactor(p_, link.type);
    const std::string setting = left(readbacktext(link.initialSetting, unit), 12);
    const std::string k = num(userminorloss(link), 12);
    if (link.type == LinkType::Gpv) {
        // The setting of a GPV is a curve number held as a double: 2.0 with a unit factor of 1 is
        // written as the ID of curve 2. The range is tested on the double before the cast, because
        // an index outside 1 to curveCount must not reach curveid. Such a setting falls through
        // and is written as a number.
        const double curve = roundhalfaway(link.initialSetting * unit);
        if (curve > 0 && curve <= net_.curveCount)
            return left(curveid(static_cast<int>(curve)), 31) + "\t" + k;
    }
    if (link.type == LinkType::Pcv) {
        const int curve = net_.valves[valve].curve;
        // Unlike a GPV, a PCV keeps its numeric setting, so its curve ID goes into an extra column
        // after the minor loss.
        if (curve > 0) return setting + "\t" + k + "\t" + left(curveid(curve), 31);
    }
    return setting + "\t" + k;
}

void InpWriter::valves()
{
    section("[VALVES]");
    put("\n;;" + left("ID", 31) + "\t" + left("Node1", 31) + "\t" + left("Node2", 31) + "\t"
        + left("Diameter", 12) + "\t" + left("Type", 6) + "\t" + left("Setting", 12) + "\t"
        + left("MinorLoss", 12));
    for (int k = 1; k <= net_.valveCount; ++k) {
        const LinkRecord& link = net_.links[net_.valves[k].link];
        const std::string line = " " + left(link.id, 31) + "\t" + left(nodeid(link.startNode), 31)
                               + "\t" + left(nodeid(link.endNode), 31) + "\t"
                               + left(readbacktext(link.diameter, factor(Quantity::Diameter)), 12) + "\t"
                               + left(LinkTxt[link.type], 6);
        put("\n" + line + "\t" + valvesetting(k));
        comment(link.comment);
    }
}

void InpWriter::demands()
{
    section("[DEMANDS]");
    put("\n;;" + left("Junction", 31) + "\t" + left("Demand", 14) + "\t" + left("Pattern", 31) + "\t"
        + left("Category", 31));
    for (int i = 1; i <= net_.junctionCount; ++i) {
        const NodeRecord& node = net_.nodes[i];
        // A junction gets one line for each category with a nonzero base demand, so the same ID
        // may appear several times in a row.
        for (const DemandCategory& demand : node.demands) {
            if (demand.base == 0.0) continue;
            const std::string line =
                " " + left(node.id, 31) + "\t" + num(demanduser(p_, demand.base), 14);
            const std::string pattern = left(demand.pattern > 0 ? patternid(demand.pattern) : " ", 31);
            put("\n" + line + "\t" + left(pattern, 31));
            // The category name has no column that is read as data; it is carried in the comment
            // at the end of the line.
            if (!demand.name.empty()) put("\t;" + demand.name);
        }
    }
}

void InpWriter::emitters()
{
    section("[EMITTERS]");
    put("\n;;" + left("Junction", 31) + "\t" + left("Coefficient", 14));
    for (int i = 1; i <= net_.junctionCount; ++i) {
        const NodeRecord& node = net_.nodes[i];
        // Zero means that the junction has no emitter, so the section lists just the junctions
        // that have one.
        if (node.emitterCoeff == 0.0) continue;
        put("\n " + left(node.id, 31) + "\t" + num(emitteruser(p_, node.emitterCoeff), 14));
    }
}

void InpWriter::leakage()
{
    section("[LEAKAGE]");
    put("\n;;" + left("Pipe", 31) + "\t" + left("Leak Area", 14) + "\t" + left("Leak Expansion", 14));
    const double lcf = factor(Quantity::Length);
    for (int i = 1; i <= net_.linkCount; ++i) {
        const LinkRecord& link = net_.links[i];
        // One nonzero value is enough for a line, and then both columns are written, so a zero
        // area can stand beside a nonzero expansion.
        if (link.leakArea == 0.0 && link.leakExpansion == 0.0) continue;
        const auto text = [lcf](double value) {
            // The conversion runs opposite to that of the other quantities: the stored value is
            // divided by the length factor, and the lambda multiplies to get it back. With lcf
            // 0.5, a stored 3 is written as 6 and returns as 6 * 0.5 = 3.
            return readbacktext(value, value / lcf, [lcf](double written) { return written * lcf; });
        };
        put("\n " + left(link.id, 31) + " " + right(text(link.leakArea), 14) + " "
            + right(text(link.leakExpansion), 14));
    }
}

void InpWriter::status()
{
    section("[STATUS]");
    put("\n;;" + left("ID", 31) + "\t" + left("Status/Setting", 12));
    for (int i = 1; i <= net_.linkCount; ++i) {
        const LinkRecord& link = net_.links[i];
        const bool closed = link.initialStatus <= LinkStatus::Closed;
        // Covers pipes, check-valve pipes and pumps. The closed test comes before the pump branch,
        // so a closed pump gets its status here and not a speed.
        if (link.type <= LinkType::Pump && closed) {
            put("\n " + left(link.id, 31) + "\t" + StatTxt[LinkStatus::Closed]);
        } else if (link.type == LinkType::Pump) {
            const PumpRecord& pump = net_.pumps[findpump(p_, i)];
            // Just the pumps that pumps() wrote through pumpline() need their speed here; the
            // others already have it after SPEED.
            if (pump.headCurve == 0 && pump.pumpType != PumpType::ConstantPower
                && link.initialSetting != 1.0) {
                put("\n " + left(link.id, 31) + "\t" + exacttext(link.initialSetting));
            }
        } else if (link.type >= LinkType::Prv && link.initialStatus == LinkStatus::Open) {
            put("\n " + left(link.id, 31) + "\t" + StatTxt[LinkStatus::Open]);
        } else if (link.type >= LinkType::Prv && closed) {
            put("\n" + left(link.id, 31) + "\t" + StatTxt[LinkStatus::Closed]);
        }
    }
}

void InpWriter::patterns()
{
    section("[PATTERNS]");
    put("\n;;" + left("ID", 31) + "\t" + left("Multipliers", 12));
    for (int i = 1; i <= net_.patternCount; ++i) {
        const TimePattern& pattern = net_.patterns[i];
        // The comment goes on its own line above the first data line, not behind a value as for
        // nodes and links.
        if (!pattern.comment.empty()) put("\n;" + pattern.comment);
        for (std::size_t j = 0; j < pattern.factors.size(); ++j) {
            // The ID is repeated at the start of every row of six multipliers, so 8 factors make
            // two rows, of 6 and 2. A pattern without factors writes no row at all.
            if (j % 6 == 0) put("\n " + left(pattern.id, 31));
            put("\t" + num(pattern.factors[j], 12));
        }
    }
}

void InpWriter::curves()
{
    section("[CURVES]");
    put("\n;;" + left("ID", 31) + "\t" + left("X-Value", 12) + "\t" + left("Y-Value", 12));
    for (int i = 1; i <= net_.curveCount; ++i) {
        const DataCurve& curve = net_.curves[i];
        if (!curve.comment.empty()) put("\n;" + curve.comment);
        // x and y are walked with one index, so y must have at least as many entries as x.
        for (std::size_t j = 0; j < curve.x.size(); ++j) {
            put("\n " + left(curve.id, 31) + "\t" + num(curve.x[j], 12) + "\t" + num(curve.y[j], 12));
            // The curve type belongs to the whole curve and is written once, behind the first
            // point.
            if (j == 0) put(std::string("\t") + CurveTypeTxt[curve.curveType]);
        }
    }
}

std::string InpWriter::controlaction(const SimpleControl& control) const
{
    const LinkRecord& link = net_.links[control.link];
    // A pump setting of exactly 0 or 1 amounts to stopped or running at normal speed, so it is
    // written as a status word. A setting of 1.2 has no such word and is written as a number.
    const bool pumpStatus =
        link.type == LinkType::Pump && (control.setting == 0.0 || control.setting == 1.0);
    // Status words are also used for pipes, for GPVs, whose setting would be a curve number, and
    // for a control that carries no setting. All other controls write their setting in the units
    // of the link type.
    if (control.setting == missingValue || link.type <= LinkType::Pipe
        || link.type == LinkType::Gpv || pumpStatus) {
        return std::string(" LINK ") + link.id + " " + StatTxt[control.status] + " ";
    }
    return std::string(" LINK ") + link.id + " "
         + readbacktext(control.setting, settingunitfactor(p_, link.type));
}

std::string InpWriter::controlcondition(const SimpleControl& control) const
{
    switch (control.controlType) {
    case ControlType::Timer: return " AT TIME " + hourstext(control.time) + " HOURS";
    case ControlType::TimeOfDay: return " AT CLOCKTIME " + clocktime(control.time);
    default: {
        const NodeRecord& node = net_.nodes[control.node];
        // The grade is stored as a head and written relative to the node's elevation, as a
        // pressure at a junction and as a level in head units at a tank. With a unit of 1, a grade
        // of 130 at elevation 100 reads 30.
        const double unit = control.node <= net_.junctionCount ? factor(Quantity::Pressure)
                                                               : factor(Quantity::Head);
        return std::string(" IF NODE ") + node.id + " " + ControlTxt[control.controlType] + " "
             + readbacktext(control.grade, unit, node.elevation);
    }
    }
}

void InpWriter::controls()
{
    section("[CONTROLS]");
    for (int i = 1; i <= net_.controlCount; ++i) {
        const SimpleControl& control = net_.controls[i];
        // A record whose link is 0 refers to no link, and controlaction would have nothing to
        // name, so it is passed over.
        if (control.link == 0) continue;
        put("\n" + controlaction(control) + controlcondition(control));
        if (!control.enabled) put("  DISABLED");
    }
}

void InpWriter::rules()
{
    section("[RULES]");
    for (int i = 1; i <= net_.ruleCount; ++i) {
        const RuleRecord& rule = net_.rules[i];
        put(std::string("\nRULE ") + rule.label);
        std::fflush(file_);
        // writerule puts the body of the rule on the same stream, so it must come between the RULE
        // line and the DISABLED mark.
        writerule(p_, file_, i);
        if (!rule.enabled) put("\nDISABLED");
        put("\n");
    }
}

void InpWriter::quality()
{
    section("[QUALITY]");
    put("\n;;" + left("ID", 31) + "\t" + left("InitQual", 14));
    for (int i = 1; i <= net_.nodeCount; ++i) {
        const NodeRecord& node = net_.nodes[i];
        if (node.initialQuality == 0.0) continue;
        put("\n " + left(node.id, 31) + "\t" + left(readbacktext(node.initialQuality, factor(Quantity::Quality)), 14));
    }
}

void InpWriter::sources()
{
    section("[SOURCES]");
    put("\n;;" + left("ID", 31) + "\t" + left("Type", 9) + "\t" + left("Quality", 14) + "\t"
        + left("Pattern", 31));
    for (int i = 1; i <= net_.nodeCount; ++i) {
        const NodeRecord& node = net_.nodes[i];
        // The source is optional; this test must precede the dereference below.
        if (!node.source) continue;
        const QualitySource& source = *node.source;
        const std::string line = " " + left(node.id, 31) + "\t" + left(SourceTxt[source.type], 9) + "\t"
                               + num(source.baseQuality, 14);
        put("\n" + line + "\t" + (source.pattern > 0 ? patternid(source.pattern) : ""));
    }
}

void InpWriter::mixing()
{
    section("[MIXING]");
    put("\n;;" + left("ID", 31) + "\t" + left("Model", 8));
    for (int i = 1; i <= net_.tankCount; ++i) {
        const TankRecord& tank = net_.tanks[i];
        // Reservoirs have no volume to mix, so records with zero area get no line.
        if (tank.area == 0.0) continue;
        put("\n " + left(nodeid(tank.node), 31) + "\t" + left(MixTxt[tank.mixModel], 8) + "\t"
            + right(exacttext(tank.mixFraction), 12));
    }
}

void InpWriter::reactions()
{
    const QualityState& q = p_->quality;
    section("[REACTIONS]");
    put("\n ORDER  BULK            " + exacttext(q.bulkOrder));
    put("\n ORDER  WALL            " + exacttext(q.wallOrder));
    put("\n ORDER  TANK            " + exacttext(q.tankOrder));
    put("\n GLOBAL BULK            " + perdaytext(q.globalBulkCoeff));
    put("\n GLOBAL WALL            " + perdaytext(q.globalWallCoeff));
    if (q.limitingConcentration > 0.0)
        put("\n LIMITING POTENTIAL     " + readbacktext(q.limitingConcentration, factor(Quantity::Quality)));
    if (q.roughnessCorrelation != 0.0 && q.roughnessCorrelation != missingValue)
        put("\n ROUGHNESS CORRELATION  " + exacttext(q.roughnessCorrelation));

    // The section is opened a second time: the block above holds the orders and global
    // coefficients, and this one the pipes and tanks that depart from them.
    section("[REACTIONS]");
    put("\n;" + left("Type", 9) + "\t" + left("Pipe/Tank", 31) + "\t" + left("Coefficient", 12));
    const auto line = [this](const char* kind, const char* id, double coefficient) {
        put("\n " + left(kind, 9) + "\t" + left(id, 31) + "\t" + perdaytext(coefficient));
    };
    for (int i = 1; i <= net_.linkCount; ++i) {
        const LinkRecord& link = net_.links[i];
        if (link.type > LinkType::Pipe) continue;
        // A pipe whose coefficient equals the global one is left out, since the GLOBAL line
        // already covers it. With a global bulk coefficient of zero, just the pipes with a nonzero
        // one appear.
        if (link.bulkCoeff != q.globalBulkCoeff) line("BULK", link.id, link.bulkCoeff);
        if (link.wallCoeff != q.globalWallCoeff) line("WALL", link.id, link.wallCoeff);
    }
    for (int i = 1; i <= net_.tankCount; ++i) {
        const TankRecord& tank = net_.tanks[i];
        if (tank.area != 0.0 && tank.bulkCoeff != q.globalBulkCoeff)
            line("TANK", nodeid(tank.node), tank.bulkCoeff);
    }
}

void InpWriter::energy()
{
    const HydraulicState& h = p_->hydraulics;
    section("[ENERGY]");
    if (h.globalPrice != 0.0) put("\n GLOBAL PRICE        " + exacttext(h.globalPrice));
    if (h.globalPricePattern > 0)
        put(std::string("\n GLOBAL PATTERN      ") + patternid(h.globalPricePattern));
    put("\n GLOBAL EFFIC        " + exacttext(h.globalEfficiency));
    put("\n DEMAND CHARGE       " + exacttext(h.demandCharge));
    for (int k = 1; k <= net_.pumpCount; ++k) {
        const PumpRecord& pump = net_.pumps[k];
        const std::string prefix = "\n PUMP " + left(net_.links[pump.link].id, 31);
        // A pump without a price, pattern or efficiency curve of its own gets no lines, which
        // leaves it to the global values above.
        if (pump.energyCost > 0.0) put(prefix + " PRICE   " + exacttext(pump.energyCost));
        if (pump.energyPattern > 0) put(prefix + " PATTERN " + patternid(pump.energyPattern));
        if (pump.efficiencyCurve > 0) put(prefix + " EFFIC   " + curveid(pump.efficiencyCurve));
    }
}

void InpWriter::times()
{
    const TimeSettings& t = p_->times;
    section("[TIMES]");
    put("\n DURATION            " + clocktime(t.duration));
    put("\n HYDRAULIC TIMESTEP  " + clocktime(t.hydraulicStep));
    put("\n QUALITY TIMESTEP    " + clocktime(t.qualityStep));
    put("\n REPORT TIMESTEP     " + clocktime(t.reportStep));
    put("\n REPORT START        " + clocktime(t.reportStart));
    put("\n PATTERN TIMESTEP    " + clocktime(t.patternStep));
    put("\n PATTERN START       " + clocktime(t.patternStart));
    put("\n RULE TIMESTEP       " + clocktime(t.ruleStep));
    put("\n START CLOCKTIME     " + clocktime(t.startTime));
    // The statistic is kept with the report settings, although it is written among the times.
    put(std::string("\n STATISTIC           ") + TstatTxt[p_->report.timeStatistic]);
}

void InpWriter::qualityoption()
{
    const QualityState& q = p_->quality;
    switch (q.qualityType) {
    // The name may contain blanks, so word() quotes it; otherwise its second word would stand
    // where the units are expected.
    case QualityType::Chemical: put("\n QUALITY             " + word(q.chemName) + " " + q.chemUnits); break;
    case QualityType::Age: put("\n QUALITY             AGE"); break;
    case QualityType::Trace: put("\n QUALITY             TRACE " + left(nodeid(q.traceNode), 31)); break;
    default: put("\n QUALITY             NONE"); break;
    }
}

void InpWriter::demandmodel()
{
    const HydraulicState& h = p_->hydraulics;
    const double pcf = factor(Quantity::Pressure);
    const std::string minimum = readbacktext(h.minimumPressure, pcf);
    const std::string required = readbacktext(h.requiredPressure, pcf);
    const std::string exponent = exacttext(h.pressureExponent);
    // The demand-driven model keeps values other than the reader's defaults
    // for a later switch to the pressure-driven one, each wherever the
    // reader takes it back.
    const bool pressureDriven = h.demandModel == DemandModel::PressureDriven;
    // The defaults are compared as text in user units, the form in which the reader meets them.
    // For the demand-driven model the pair is written when it differs from 0 and 0.1, the minimum
    // is not negative and the two pressures pass the spacing check. Under the pressure-driven
    // model the pair is written in any case.
    const bool pair = pressureDriven
                      || (!(minimum == "0" && required == "0.1") && h.minimumPressure >= 0.0
                          && EN_pdapressuresapart(h.minimumPressure * pcf, h.requiredPressure * pcf));
    const bool pexp = pressureDriven || (exponent != "0.5" && h.pressureExponent >= 0.0);
    // Demand-driven with 0, 0.1 and 0.5 writes nothing here. If the required pressure alone
    // becomes 20, the model line and both pressures follow, but not the exponent.
    if (!pair && !pexp) return;
    put(std::string("\n DEMAND MODEL        ") + DemandModelTxt[h.demandModel]);
    if (pair) {
        put("\n MINIMUM PRESSURE    " + minimum);
        put("\n REQUIRED PRESSURE   " + required);
    }
    if (pexp) put("\n PRESSURE EXPONENT   " + exponent);
}

void InpWriter::optionlines()
{
    const HydraulicState& h = p_->hydraulics;
    const QualityState& q = p_->quality;
    put(std::string("\n DEMAND MULTIPLIER   ") + exacttext(h.demandMultiplier));
    // The state holds the reciprocal of the exponent, so a stored 2 has to be turned back into
    // 0.5.
    put("\n EMITTER EXPONENT    " + exacttext(emitterexponentuser(h.emitterHeadExponent)));
    put(std::string("\n BACKFLOW ALLOWED    ") + BackflowTxt[h.emitterBackflow]);
    // Viscosity, and diffusivity below it, are written as multiples of a base value: a stored
    // 1.1e-5 gives 1.
    put("\n VISCOSITY           " + exacttext(h.viscosity / 1.1e-5));
    put("\n DIFFUSIVITY         " + exacttext(q.diffusivity / 1.3e-8));
    put("\n SPECIFIC GRAVITY    " + exacttext(h.specificGravity));
    put("\n TRIALS              " + std::to_string(h.maxTrials));
    put("\n ACCURACY            " + exacttext(h.accuracy));
    put("\n TOLERANCE           " + readbacktext(q.qualityTolerance, factor(Quantity::Quality)));
    put("\n CHECKFREQ           " + std::to_string(h.checkFrequency));
    put("\n MAXCHECK            " + std::to_string(h.maxChecks));
    put("\n DAMPLIMIT           " + exacttext(h.dampLimit));
    // A limit of zero means that the check is off, so the line is left out.
    if (h.headErrorLimit > 0.0)
        put("\n HEADERROR           " + readbacktext(h.headErrorLimit, factor(Quantity::Head)));
    if (h.flowChangeLimit > 0.0)
        put("\n FLOWCHANGE          " + readbacktext(h.flowChangeLimit, factor(Quantity::Flow)));
}

void InpWriter::options()
{
    const HydraulicState& h = p_->hydraulics;
    const OutputFileState& files = p_->outputFiles;
    section("[OPTIONS]");
    put(std::string("\n UNITS               ") + FlowUnitsTxt[p_->reader.flowUnits]);
    put(std::string("\n PRESSURE            ") + PressUnitsTxt[p_->reader.pressureUnits]);
    put(std::string("\n HEADLOSS            ") + FormTxt[h.headLossFormula]);
    if (files.hydFileMode == FileMode::Use)
        put(std::string("\n HYDRAULICS USE      ") + files.hydFileName);
    if (files.hydFileMode == FileMode::Save)
        put(std::string("\n HYDRAULICS SAVE     ") + files.hydFileName);
    // -1 stands for stopping the run, while 0 is a valid count and gives CONTINUE 0, hence the two
    // separate tests.
    if (h.extraTrials == -1) put("\n UNBALANCED          STOP");
    if (h.extraTrials >= 0) put("\n UNBALANCED          CONTINUE " + std::to_string(h.extraTrials));
    qualityoption();
    if (h.defaultPattern > 0) put(std::string("\n PATTERN             ") + patternid(h.defaultPattern));
    optionlines();
    demandmodel();
}

void InpWriter::selection(const char* keyword, int selected, bool nodes)
{
    const std::string prefix = std::string("\n ") + keyword + "               ";
    if (selected == 0) put(prefix + "NONE");
    if (selected == 1) put(prefix + "ALL");
    // 0 and 1 are finished after one keyword line; 2 goes on to list the items whose reportFlag is
    // set.
    if (selected != 2) return;
    const int count = nodes ? net_.nodeCount : net_.linkCount;
    std::vector<const char*> ids;
    for (int i = 1; i <= count; ++i) {
        if (nodes ? net_.nodes[i].reportFlag : net_.links[i].reportFlag)
            ids.push_back(nodes ? net_.nodes[i].id : net_.links[i].id);
    }
    // The reader takes a line whose first ID begins with NONE or ALL as that
    // keyword; such a line starts with a selected ID that does not, repeated.
    const auto keywordlike = [](const char* id) { return match(id, "NONE") || match(id, "ALL"); };
    // The first selected ID that cannot be mistaken for a keyword serves as the lead for all lines
    // that need one; the search ends at ids.end() when there is none, so that has to be tested
    // before it is dereferenced.
    const auto anchor = std::find_if_not(ids.begin(), ids.end(), keywordlike);
    int onLine = 0;
    for (const char* id : ids) {
        if (onLine == 5) onLine = 0;
        if (onLine == 0) {
            put(prefix);
            // The lead counts as one of the five IDs on the line. For the selection NONE1, A, B
            // the line reads "A NONE1 A B", so the reader meets A first.
            if (keywordlike(id) && anchor != ids.end()) {
                put(std::string(*anchor) + " ");
                ++onLine;
            }
        }
        put(std::string(id) + " ");
        ++onLine;
    }
}

void InpWriter::reportfields()
{
    // The loop relies on the order of the Quantity values: the fields from FrictionFactor on get
    // no lines.
    for (int i = 0; i < Quantity::FrictionFactor; ++i) {
        // Its name is the node quality's, which a reader takes it for: a
        // line of it would overwrite the node quality's settings.
        if (i == Quantity::LinkQuality) continue;
        const ReportField& field = p_->report.fields[i];
        const std::string name = "\n " + left(field.name, 20);
        if (!field.enabled) {
            put(name + "NO");
            continue;
        }
        put(name + "PRECISION " + std::to_string(field.precision));
        // Limits at or beyond 1e10 in size mean that no limit is set, so only narrower ones are
        // written: a belowLimit of 50 gives a BELOW line, one of 1e10 gives none.
        if (field.belowLimit < 1e10) put(name + "BELOW " + exacttext(field.belowLimit));
        if (field.aboveLimit > -1e10) put(name + "ABOVE " + exacttext(field.aboveLimit));
    }
}

void InpWriter::report()
{
    const ReportSettings& r = p_->report;
    section("[REPORT]");
    put("\n PAGESIZE            " + std::to_string(r.pageSize));
    // The status level is used directly as an index into the keyword table, as are the three flags
    // that follow.
    put(std::string("\n STATUS              ") + RptFlagTxt[r.statusLevel]);
    put(std::string("\n SUMMARY             ") + RptFlagTxt[r.summaryOn]);
    put(std::string("\n ENERGY              ") + RptFlagTxt[r.energyOn]);
    put(std::string("\n MESSAGES            ") + RptFlagTxt[r.messagesOn]);
    if (r.secondaryReportName[0] != '\0')
        put(std::string("\n FILE                ") + r.secondaryReportName);
    selection("NODES", r.nodeSelection, true);
    selection("LINKS", r.linkSelection, false);
    reportfields();
}

void InpWriter::tags()
{
    section("[TAGS]");
    put("\n;;" + left("Object", 8) + "\t" + left("ID", 31) + "\tTag");
    for (int i = 1; i <= net_.nodeCount; ++i) {
        const NodeRecord& node = net_.nodes[i];
        // A tag is free text and may contain separators, so it passes through word() to come back
        // as one token.
        if (!node.tag.empty()) put("\n " + left("NODE", 8) + "\t" + left(node.id, 31) + "\t" + word(node.tag));
    }
    for (int i = 1; i <= net_.linkCount; ++i) {
        const LinkRecord& link = net_.links[i];
        if (!link.tag.empty()) put("\n " + left("LINK", 8) + "\t" + left(link.id, 31) + "\t" + word(link.tag));
    }
}

void InpWriter::coordinates()
{
    section("[COORDINATES]");
    put("\n;;" + left("ID", 31) + "\t" + left("X-Coord", 14) + "\t" + left("Y-Coord", 14));
    for (int i = 1; i <= net_.nodeCount; ++i) {
        const NodeRecord& node = net_.nodes[i];
        // A node counts as unplaced when either coordinate is missing, because half a position is
        // of no use.
        if (node.x == missingValue || node.y == missingValue) continue;
        put("\n " + left(node.id, 31) + "\t" + num(node.x, 14) + "\t" + num(node.y, 14));
    }
}

void InpWriter::vertices()
{
    section("[VERTICES]");
    put("\n;;" + left("ID", 31) + "\t" + left("X-Coord", 14) + "\t" + left("Y-Coord", 14));
    for (int i = 1; i <= net_.linkCount; ++i) {
        const LinkRecord& link = net_.links[i];
        // One line per point, in stored order, since that order gives the link its shape. x and y
        // must have the same length.
        for (std::size_t k = 0; k < link.vertices.x.size(); ++k) {
            put("\n " + left(link.id, 31) + "\t" + num(link.vertices.x[k], 14) + "\t"
                + num(link.vertices.y[k], 14));
        }
    }
}

// Copies the [LABELS] and [BACKDROP] sections of the file read into out.
void copyauxsections(std::FILE* in, std::FILE* out)
{
    char line[lineBufferSize];
    char scan[lineBufferSize];
    int section = -1;
    while (std::fgets(line, sizeof line, in)) {
        // strtok overwrites separators with '\0', so it works on a copy and the line itself can be
        // written out unchanged.
        std::memcpy(scan, line, sizeof line);
        const char* token = std::strtok(scan, " \t\r\n");
        if (!token) continue;
        if (token[0] == '[') {
            // A bracketed token either switches the current section or, at the end header, stops
            // the copy. The header of a wanted section is written with a newline before it, to set
            // it off from the text above.
            const int found = findmatch(token, SectTxt);
            if (found == Section::End) break;
            if (found < 0) continue;
            section = found;
            if (section == Section::Labels || section == Section::Backdrop) std::fprintf(out, "\n%s", line);
            continue;
        }
        // Lines go out as they were read, including their comments and spacing; blank lines have
        // already been dropped above. Before the first recognised header, section is -1 and
        // nothing is copied.
        if (section == Section::Labels || section == Section::Backdrop) std::fputs(line, out);
    }
}

} // namespace

void saveauxdata(const EngineProject* project, std::FILE* out)
{
    std::FILE* in = project->reader.inputFile;
    if (in) {
        // The reader's stream may stand anywhere, so it is taken back to the start. It stays open
        // and its position has moved when this function returns.
        std::rewind(in);
        copyauxsections(in, out);
        return;
    }
    // A network that did not come from a file has no name here and no sections to carry over.
    if (project->reader.inputFileName[0] == '\0') return;
    const FilePtr file(std::fopen(project->reader.inputFileName, "r"), std::fclose);
    // When the file can no longer be opened, the two sections are simply left out and saving goes
    // on.
    if (file) copyauxsections(file.get(), out);
}

int saveinpfile(const EngineProject* project, const char* path)
{
    // A null path gives a null file without calling fopen, and both cases return 302. FilePtr
    // closes the stream on return, and skips the close when it holds null.
    FilePtr file(path ? std::fopen(path, "w") : nullptr, std::fclose);
    if (!file) return 302;
    InpWriter(project, file.get()).write();
    saveauxdata(project, file.get());
    // Has to be the last thing written, since copyauxsections stops at this header when the saved
    // file is later used as input.
    std::fprintf(file.get(), "\n%s\n", "[END]");
    return 0;
}

} // namespace zarvo::engine
