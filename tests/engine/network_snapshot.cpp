/*
 * Reads a network through the toolkit getters into two flat lists of labelled numbers and texts,
 * and compares two such snapshots. The public functions do the work through a Recorder, which
 * visits counts, settings, nodes, links, patterns, curves, controls and rules in a fixed order and
 * appends what it reads. Comparison goes by position, so both snapshots must come from the same
 * sequence of reads. Labels are there to be checked along with the values and to name the item in
 * a failure.
 */
#include "network_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Holds a reference to the caller's snapshot and a project handle that it does not close, so both
// must outlive it.
class Recorder {
public:
    explicit Recorder(EN_Project project, NetworkSnapshot& snapshot)
        : p(project), s(snapshot)
    {
    }

    // Labels may repeat; the place in the list is what tells equal labels apart.
    void number(const std::string& label, double value) { s.numbers.emplace_back(label, value); }
    void text(const std::string& label, const std::string& value) { s.texts.emplace_back(label, value); }

    void counts();
    void settings();
    void nodes();
    void links();
    void patterns();
    void curves();
    void controls();
    void rules();

private:
    // Starts from 0, so a count that was not filled in makes the loops over it do nothing.
    int count(int code) const
    {
        int n = 0;
        EN_getcount(p, code, &n);
        return n;
    }
    void node(int index);
    void demands(int index, const std::string& label);
    void link(int index);

    EN_Project p;
    NetworkSnapshot& s;
};

void Recorder::counts()
{
    // Relies on the count codes being consecutive. Recording the counts first puts a missing or
    // extra object near the head of the list.
    for (int code = EN_NODECOUNT; code <= EN_RULECOUNT; ++code)
        number("count " + std::to_string(code), count(code));
}

void Recorder::settings()
{
    char lines[3][80];
    EN_gettitle(p, lines[0], lines[1], lines[2]);
    for (const auto& line : lines) text("title", line);
    // This range also needs consecutive codes, and each one in it must be readable, since an error
    // fails the test.
    for (int code = EN_TRIALS; code <= EN_STATUS_REPORT; ++code) {
        double value = 0;
        EXPECT_EQ(EN_getoption(p, code, &value), 0);
        number("option " + std::to_string(code), value);
    }
    // The time codes are listed one by one because the range also holds values that belong to a
    // running simulation.
    for (int code : {EN_DURATION, EN_HYDSTEP, EN_QUALSTEP, EN_PATTERNSTEP, EN_PATTERNSTART,
             EN_REPORTSTEP, EN_REPORTSTART, EN_RULESTEP, EN_STATISTIC, EN_STARTTIME}) {
        // The getter writes a long, which is converted to fit the list of doubles.
        long value = 0;
        EXPECT_EQ(EN_gettimeparam(p, code, &value), 0);
        number("time " + std::to_string(code), static_cast<double>(value));
    }
    int units = 0, type = 0, trace = 0;
    EN_getflowunits(p, &units);
    number("flow units", units);
    char name[EN_MAXID + 1], chemUnits[EN_MAXID + 1];
    EN_getqualinfo(p, &type, name, chemUnits, &trace);
    number("quality type", type);
    number("trace node", trace);
    text("chemical", name);
    text("chemical units", chemUnits);
}

void Recorder::demands(int index, const std::string& label)
{
    // Categories count from 1. Their number is not recorded, because those with a zero base are
    // left out below and two networks may differ in them.
    int n = 0;
    EN_getnumdemands(p, index, &n);
    for (int k = 1; k <= n; ++k) {
        double base = 0;
        int pattern = 0;
        char name[EN_MAXID + 1] = "";
        EN_getbasedemand(p, index, k, &base);
        EN_getdemandpattern(p, index, k, &pattern);
        EN_getdemandname(p, index, k, name);
        // Categories without demand are not written.
        if (base == 0.0) continue;
        // The label has no category number for the same reason: bases 0, 5 and 3 are recorded as 5
        // and 3, just like a network that has only those two.
        number(label + " demand base", base);
        number(label + " demand pattern", pattern);
        text(label + " demand name", name);
    }
}

// The number of entries depends on the type, so a node that changed type also shifts what follows
// it.
void Recorder::node(int index)
{
    char id[EN_MAXID + 1];
    EN_getnodeid(p, index, id);
    const std::string label = std::string("node ") + id;
    text(label, id);
    int type = -1;
    EN_getnodetype(p, index, &type);
    number(label + " type", type);
    // Codes common to junctions, reservoirs and tanks; the rest depends on the type, and each code
    // asked for must succeed.
    std::vector<int> codes = {EN_ELEVATION, EN_INITQUAL};
    if (type == EN_JUNCTION) {
        codes.push_back(EN_EMITTER);
        demands(index, label);
    } else {
        // Reservoirs and tanks share this list, so tank properties are read for a reservoir as
        // well.
        codes.insert(codes.end(), {EN_PATTERN, EN_TANKLEVEL, EN_INITVOLUME, EN_MIXMODEL, EN_TANKDIAM,
                                   EN_MINVOLUME, EN_VOLCURVE, EN_MINLEVEL, EN_MAXLEVEL, EN_MIXFRACTION,
                                   EN_TANK_KBULK, EN_MAXVOLUME, EN_CANOVERFLOW});
    }
    for (int code : codes) {
        double value = 0;
        EXPECT_EQ(EN_getnodevalue(p, index, code, &value), 0);
        number(label + " code " + std::to_string(code), value);
    }
    // These three fail on a node without a source, which is normal, so the error is recorded
    // instead of failing the test.
    for (int code : {EN_SOURCEQUAL, EN_SOURCEPAT, EN_SOURCETYPE}) {
        double value = 0;
        const int error = EN_getnodevalue(p, index, code, &value);
        // -1 stands for no source. It cannot be 0, which is a valid pattern index and source type.
        // Each node adds three entries either way.
        number(label + " source " + std::to_string(code), error ? -1.0 : value);
    }
    double x = 0, y = 0;
    // Coordinates are optional. A node without them adds no entries, so losing them shows up as a
    // different list size.
    if (EN_getcoord(p, index, &x, &y) == 0) {
        number(label + " x", x);
        number(label + " y", y);
    }
    char note[256];
    EN_getcomment(p, EN_NODE, index, note);
    text(label + " comment", note);
    EN_gettag(p, EN_NODE, index, note);
    text(label + " tag", note);
}

void Recorder::link(int index)
{
    char id[EN_MAXID + 1];
    EN_getlinkid(p, index, id);
    const std::string label = std::string("link ") + id;
    int type = -1, start = 0, end = 0;
    EN_getlinktype(p, index, &type);
    // The ends are recorded as node indexes, so two networks match only if their nodes are in the
    // same order.
    EN_getlinknodes(p, index, &start, &end);
    number(label + " type", type);
    number(label + " start", start);
    number(label + " end", end);
    // The whole list is read for a link of any type, and each read must return 0, for instance a
    // pump curve asked of a pipe.
    for (int code : {EN_DIAMETER, EN_LENGTH, EN_ROUGHNESS, EN_MINORLOSS, EN_INITSTATUS, EN_INITSETTING,
             EN_KBULK, EN_KWALL, EN_LINKPATTERN, EN_PUMP_POWER, EN_PUMP_HCURVE, EN_PUMP_ECURVE,
             EN_PUMP_ECOST, EN_PUMP_EPAT, EN_GPV_CURVE, EN_PCV_CURVE, EN_LEAK_AREA, EN_LEAK_EXPAN,
             EN_VALVE_TYPE}) {
        double value = 0;
        EXPECT_EQ(EN_getlinkvalue(p, index, code, &value), 0);
        number(label + " code " + std::to_string(code), value);
    }
    int vertices = 0;
    EN_getvertexcount(p, index, &vertices);
    // Stands before the points, so a lost vertex is seen here before the coordinates go out of
    // step.
    number(label + " vertices", vertices);
    for (int k = 1; k <= vertices; ++k) {
        double x = 0, y = 0;
        EN_getvertex(p, index, k, &x, &y);
        number(label + " vertex x", x);
        number(label + " vertex y", y);
    }
    char note[256];
    EN_getcomment(p, EN_LINK, index, note);
    text(label + " comment", note);
    EN_gettag(p, EN_LINK, index, note);
    text(label + " tag", note);
}

void Recorder::nodes()
{
    for (int i = 1; i <= count(EN_NODECOUNT); ++i) node(i);
}

void Recorder::links()
{
    for (int i = 1; i <= count(EN_LINKCOUNT); ++i) link(i);
}

void Recorder::patterns()
{
    // Toolkit indexes start at 1, for patterns as well as for the factors inside them.
    for (int i = 1; i <= count(EN_PATCOUNT); ++i) {
        char id[EN_MAXID + 1];
        EN_getpatternid(p, i, id);
        text("pattern", id);
        int length = 0;
        EN_getpatternlen(p, i, &length);
        for (int k = 1; k <= length; ++k) {
            double factor = 0;
            EN_getpatternvalue(p, i, k, &factor);
            // The factor's position is not in the label; a moved factor shows as a different value
            // at the same place in the list.
            number(std::string("pattern ") + id, factor);
        }
        char note[256];
        EN_getcomment(p, EN_TIMEPAT, i, note);
        text(std::string("pattern comment ") + id, note);
    }
}

void Recorder::curves()
{
    for (int i = 1; i <= count(EN_CURVECOUNT); ++i) {
        char id[EN_MAXID + 1];
        int type = 0, n = 0;
        EN_getcurveid(p, i, id);
        EN_getcurvetype(p, i, &type);
        EN_getcurvelen(p, i, &n);
        text("curve", id);
        // The type is kept next to the points, since the same points may serve as a pump curve or
        // a volume curve.
        number(std::string("curve type ") + id, type);
        for (int k = 1; k <= n; ++k) {
            double x = 0, y = 0;
            EN_getcurvevalue(p, i, k, &x, &y);
            number(std::string("curve x ") + id, x);
            number(std::string("curve y ") + id, y);
        }
    }
}

void Recorder::controls()
{
    for (int i = 1; i <= count(EN_CONTROLCOUNT); ++i) {
        int type = 0, link = 0, node = 0, enabled = 0;
        double setting = 0, level = 0;
        EN_getcontrol(p, i, &type, &link, &setting, &node, &level);
        EN_getcontrolenabled(p, i, &enabled);
        const std::string label = "control " + std::to_string(i);
        // Six values under one label, with the indexes turned into doubles. Their order here is
        // the only thing that tells them apart.
        for (double value : {double(type), double(link), setting, double(node), level, double(enabled)})
            number(label, value);
    }
}

void Recorder::rules()
{
    for (int i = 1; i <= count(EN_RULECOUNT); ++i) {
        char id[EN_MAXID + 1];
        int premises = 0, thens = 0, elses = 0, enabled = 0;
        double priority = 0;
        EN_getruleID(p, i, id);
        EN_getrule(p, i, &premises, &thens, &elses, &priority);
        EN_getruleenabled(p, i, &enabled);
        const std::string label = std::string("rule ") + id;
        text("rule", id);
        // The numbers of premises and actions come before their contents, and they also bound the
        // two loops below.
        for (double value : {double(premises), double(thens), double(elses), priority, double(enabled)})
            number(label, value);
        for (int k = 1; k <= premises; ++k) {
            int logop, object, index, variable, relop, status;
            double value;
            EN_getpremise(p, i, k, &logop, &object, &index, &variable, &relop, &status, &value);
            // The seven fields of a premise share one label too, so this order must be the same
            // for both snapshots.
            for (double v : {double(logop), double(object), double(index), double(variable),
                     double(relop), double(status), value})
                number(label + " premise", v);
        }
        // One loop covers both branches of a rule, with the ELSE actions numbered after the THEN
        // actions.
        for (int k = 1; k <= thens + elses; ++k) {
            int link = 0, status = 0;
            double setting = 0;
            // With two THEN actions and one ELSE action, k = 3 reads ELSE action 3 - 2 = 1.
            if (k <= thens) EN_getthenaction(p, i, k, &link, &status, &setting);
            else EN_getelseaction(p, i, k - thens, &link, &status, &setting);
            for (double v : {double(link), double(status), setting}) number(label + " action", v);
        }
    }
}

} // namespace

// The project must be open, and the calls below fix the layout of the lists. A new group of values
// must be added here to be compared at all.
NetworkSnapshot takesnapshot(EN_Project project)
{
    NetworkSnapshot snapshot;
    Recorder recorder(project, snapshot);
    recorder.counts();
    recorder.settings();
    recorder.nodes();
    recorder.links();
    recorder.patterns();
    recorder.curves();
    recorder.controls();
    recorder.rules();
    return snapshot;
}

void expectsamenetwork(const NetworkSnapshot& expected, const NetworkSnapshot& actual)
{
    // The loops index both lists by the size of the expected one, so unequal sizes end the
    // comparison here. This leaves just this function; the caller goes on.
    ASSERT_EQ(expected.numbers.size(), actual.numbers.size());
    ASSERT_EQ(expected.texts.size(), actual.texts.size());
    int failures = 0;
    // Stops after 20 numbers out of tolerance, so that one shifted entry does not flood the
    // output.
    for (std::size_t i = 0; i < expected.numbers.size() && failures < 20; ++i) {
        const auto& [label, value] = expected.numbers[i];
        // Values in other units than the internal ones go through a product
        // and a quotient on the way: an ulp or two of difference remains.
        const double tolerance = 1e-14 * std::abs(value);
        // A label that differs means the lists are out of step. It fails the test but does not
        // count towards the limit.
        EXPECT_EQ(label, actual.numbers[i].first);
        // The tolerance scales with the value: 1e-12 for 100, and none for 0, which must match
        // exactly.
        EXPECT_NEAR(value, actual.numbers[i].second, tolerance) << label;
        if (std::abs(value - actual.numbers[i].second) > tolerance) ++failures;
    }
    // Label and text are compared together as a pair, exactly and without a limit on failures.
    for (std::size_t i = 0; i < expected.texts.size(); ++i)
        EXPECT_EQ(expected.texts[i], actual.texts[i]);
}
