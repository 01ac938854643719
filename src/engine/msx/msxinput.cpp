/*
 * Reads a multi-species input file into a project in two stages. The file is first split into
 * lines grouped by section, so sections may come in any order. Reader then runs fixed passes over
 * the groups: names are collected first, arrays are sized from them, and after that expressions
 * and values that refer to those names are read. The terms are finally put in an order in which
 * they can be evaluated. The first error ends the work and leaves the project partly filled.
 */
#include "msxinput.h"

#include "msxerrors.h"
#include "msxtext.h"

#include "engine/epanet2.h"
#include "engine/numtext.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace zarvo::msx {
namespace {

// Both forms are kept because expressions may contain blanks: fields come from tokens, expressions
// from text.
struct Line {
    std::string text; // comment removed
    std::vector<std::string> tokens;
};

using Sections = std::map<std::string, std::vector<Line>>;

std::vector<std::string> tokenize(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> tokens;
    for (std::string token; stream >> token;) tokens.push_back(token);
    return tokens;
}

// The text after the first count tokens, trimmed.
std::string restAfter(const Line& line, std::size_t count)
{
    // Each round skips blanks and then one token. For "RATE A -k * A" with count 2, pos ends
    // behind the first A and the result is "-k * A". When nothing follows, the result is empty,
    // which does not compile as an expression.
    std::size_t pos = 0;
    const std::string& text = line.text;
    for (std::size_t i = 0; i < count; ++i) {
        pos = text.find_first_not_of(" \t\r", pos);
        pos = text.find_first_of(" \t\r", pos);
        if (pos == std::string::npos) return {};
    }
    const std::size_t start = text.find_first_not_of(" \t\r", pos);
    if (start == std::string::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

bool readSections(const char* path, Sections& sections)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // Lines met before the first header are filed under this still empty name.
    std::string current;
    for (std::string text; std::getline(file, text);) {
        // Cut before splitting, so a line holding only a comment has no tokens and is skipped
        // below.
        if (const std::size_t comment = text.find(';'); comment != std::string::npos) text.erase(comment);
        Line line{text, tokenize(text)};
        if (line.tokens.empty()) continue;
        if (line.tokens[0].front() == '[') {
            // Headers match in any case. A section that appears twice continues the same list, and
            // one that no pass asks for is ignored.
            current = upper(line.tokens[0]);
            sections[current];
            continue;
        }
        sections[current].push_back(std::move(line));
    }
    return true;
}

bool toNumber(const std::string& text, double& value)
{
    return zarvo::engine::getfloat(text.c_str(), &value) == 1;
}

template <class Record>
int find(const std::vector<Record>& records, const std::string& id)
{
    // The comparison is exact, including case. Index 0 is a valid result here, so a missing name
    // is -1, unlike the engine indices below, where 0 means missing.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

class Reader {
public:
    Reader(Project& project, Sections& sections) : p_(project), sections_(sections) {}

    int run()
    {
        int error = 0;
        // These passes define the names that later ones look up, so an expression may use a
        // species or term declared further down in the file.
        for (auto step : {&Reader::options, &Reader::speciesNames, &Reader::coefficients,
                 &Reader::termNames, &Reader::patterns}) {
            if ((error = (this->*step)())) return error;
        }
        // Needs the final species and parameter lists, and must come before the passes that write
        // initial quality and parameter values.
        sizeArrays();
        for (auto step : {&Reader::termExpressions, &Reader::pipeReactions, &Reader::tankReactions,
                 &Reader::sourcesSection, &Reader::quality, &Reader::parameterValues,
                 &Reader::diffusivity}) {
            if ((error = (this->*step)())) return error;
        }
        // Must be last, since the dependencies are read from the compiled term expressions.
        return orderTerms();
    }

private:
    // Indexing creates an empty entry for an absent section, so passes simply find no lines. Map
    // references survive such insertions, so a returned list stays valid.
    const std::vector<Line>& section(const char* name) { return sections_[name]; }

    int options()
    {
        Options& o = p_.options;
        for (const Line& line : section("[OPTIONS]")) {
            if (line.tokens.size() < 2) return Error::Syntax;
            const std::string key = upper(line.tokens[0]);
            const std::string word = upper(line.tokens[1]);
            double number = 0;
            const bool numeric = toNumber(line.tokens[1], number);
            if (key == "AREA_UNITS") {
                // The factor is the number of chosen area units in one square foot: 0.3048 *
                // 0.3048 = 0.09290304 for M2.
                if (word == "FT2") o.areaPerSquareFoot = 1.0;
                else if (word == "M2") o.areaPerSquareFoot = 0.09290304;
                else if (word == "CM2") o.areaPerSquareFoot = 929.0304;
                else return Error::Syntax;
            } else if (key == "RATE_UNITS") {
                // Held as seconds per rate unit; the chemistry divides its time step by this.
                if (word == "SEC") o.rateUnitSeconds = 1;
                else if (word == "MIN") o.rateUnitSeconds = 60;
                else if (word == "HR") o.rateUnitSeconds = 3600;
                else if (word == "DAY") o.rateUnitSeconds = 86400;
                else return Error::Syntax;
            } else if (key == "SOLVER") {
                if (word == "EUL") o.solver = SolverMethod::Euler;
                else if (word == "RK5") o.solver = SolverMethod::RungeKutta5;
                else if (word == "ROS2") o.solver = SolverMethod::Rosenbrock2;
                else return Error::Syntax;
            } else if (key == "COUPLING") {
                if (word != "FULL" && word != "NONE") return Error::Syntax;
                o.fullCoupling = word == "FULL";
            } else if (key == "TIMESTEP" && numeric && number > 0) {
                o.timestep = number;
            } else if (key == "SEGMENTS" && numeric && number >= 1) {
                // The fraction is dropped: 2.7 becomes 2.
                o.maxSegments = static_cast<int>(number);
            } else if (key == "PECLET" && numeric && number > 0) {
                o.pecletThreshold = number;
            } else {
                return Error::Syntax;
            }
        }
        return 0;
    }

    // These four kinds share one name space because expressions refer to them by bare name.
    // Patterns are not included, so a pattern may have the same name as a species.
    bool nameTaken(const std::string& id) const
    {
        return find(p_.species, id) >= 0 || find(p_.constants, id) >= 0
            || find(p_.parameters, id) >= 0 || find(p_.terms, id) >= 0;
    }

    int speciesNames()
    {
        for (const Line& line : section("[SPECIES]")) {
            const auto& t = line.tokens;
            if (t.size() < 3) return Error::Syntax;
            const std::string type = upper(t[0]);
            if (type != "BULK" && type != "WALL") return Error::Syntax;
            if (nameTaken(t[1])) return Error::DuplicateName;
            Species species;
            species.id = t[1];
            species.type = type == "WALL" ? SpeciesType::Wall : SpeciesType::Bulk;
            species.units = t[2];
            // Tolerances are read only as a pair; otherwise the species keeps its default values.
            if (t.size() >= 5) {
                if (!toNumber(t[3], species.absoluteTolerance) || !toNumber(t[4], species.relativeTolerance))
                    return Error::Syntax;
            }
            p_.species.push_back(std::move(species));
        }
        return 0;
    }

    int coefficients()
    {
        for (const Line& line : section("[COEFFICIENTS]")) {
            const auto& t = line.tokens;
            if (t.size() < 3) return Error::Syntax;
            const std::string kind = upper(t[0]);
            // For a parameter this is the default that sizeArrays gives to each pipe and tank;
            // [PARAMETERS] can then replace it for single ones.
            NamedValue value{t[1], 0};
            if ((kind != "CONSTANT" && kind != "PARAMETER") || !toNumber(t[2], value.value))
                return Error::Syntax;
            if (nameTaken(t[1])) return Error::DuplicateName;
            (kind == "CONSTANT" ? p_.constants : p_.parameters).push_back(value);
        }
        return 0;
    }

    int termNames()
    {
        for (const Line& line : section("[TERMS]")) {
            if (line.tokens.size() < 2) return Error::Syntax;
            if (nameTaken(line.tokens[0])) return Error::DuplicateName;
            // Only the name is stored, with an empty expression. Exactly one term is added per
            // line, in line order, which termExpressions depends on.
            p_.terms.push_back({line.tokens[0], {}});
        }
        return 0;
    }

    int patterns()
    {
        for (const Line& line : section("[PATTERNS]")) {
            const auto& t = line.tokens;
            // A repeated name continues its pattern: "P 1 1.2" followed by "P 0.8" gives the
            // multipliers 1, 1.2 and 0.8.
            int index = find(p_.patterns, t[0]);
            if (index < 0) {
                p_.patterns.push_back({t[0], {}});
                index = static_cast<int>(p_.patterns.size()) - 1;
            }
            for (std::size_t i = 1; i < t.size(); ++i) {
                double value = 0;
                if (!toNumber(t[i], value)) return Error::Syntax;
                p_.patterns[index].multipliers.push_back(value);
            }
        }
        return 0;
    }

    void sizeArrays()
    {
        const zarvo::engine::NetworkData& network = p_.engine->network;
        const std::size_t n = p_.species.size();
        // Engine indices start at 1, so one extra row lets them be used directly and row 0 belongs
        // to no object.
        p_.initialNode.assign(network.nodeCount + 1, std::vector<double>(n, 0.0));
        p_.initialLink.assign(network.linkCount + 1, std::vector<double>(n, 0.0));
        std::vector<double> defaults;
        for (const NamedValue& parameter : p_.parameters) defaults.push_back(parameter.value);
        p_.pipeParameters.assign(network.linkCount + 1, defaults);
        // Rows are numbered by node index minus junction count: with 10 junctions, node 12 uses
        // row 2.
        p_.tankParameters.assign(network.tankCount + 1, defaults);
    }

    bool resolve(const std::string& name, VariableRef& ref) const
    {
        // The order of these lookups does not matter, because nameTaken has kept the names unique
        // across the four lists.
        if (int i = find(p_.species, name); i >= 0) ref = {VariableKind::Species, i};
        else if ((i = find(p_.terms, name)) >= 0) ref = {VariableKind::Term, i};
        else if ((i = find(p_.parameters, name)) >= 0) ref = {VariableKind::Parameter, i};
        else if ((i = find(p_.constants, name)) >= 0) ref = {VariableKind::Constant, i};
        else return false;
        return true;
    }

    int compile(const std::string& text, Expression& out) const
    {
        const NameResolver resolver = [this](const std::string& name, VariableRef& ref) {
            return resolve(name, ref);
        };
        return compileExpression(text, resolver, out) ? 0 : Error::BadExpression;
    }

    int termExpressions()
    {
        const std::vector<Line>& lines = section("[TERMS]");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Line i belongs to term i, provided the project had no terms before reading began.
            // Text after the name is the expression.
            if (const int error = compile(restAfter(lines[i], 1), p_.terms[i].expression)) return error;
        }
        return 0;
    }

    int reactions(const char* name, bool tank)
    {
        for (const Line& line : section(name)) {
            const auto& t = line.tokens;
            if (t.size() < 3) return Error::Syntax;
            const std::string kind = upper(t[0]);
            const int s = find(p_.species, t[1]);
            if (s < 0) return Error::UndefinedName;
            // A species has separate reactions for pipes and tanks. A second line for the same
            // species and place replaces the first.
            Reaction& reaction = tank ? p_.species[s].tank : p_.species[s].pipe;
            if (kind == "RATE") reaction.type = ReactionType::Rate;
            else if (kind == "FORMULA") reaction.type = ReactionType::Formula;
            else if (kind == "EQUIL") reaction.type = ReactionType::Equilibrium;
            else return Error::Syntax;
            if (const int error = compile(restAfter(line, 2), reaction.expression)) return error;
        }
        return 0;
    }

    int pipeReactions() { return reactions("[PIPES]", false); }
    int tankReactions() { return reactions("[TANKS]", true); }

    // This and linkIndex ask the engine's default project, so the indices fit the arrays only
    // while p_.engine is that same project. 0 stands for an unknown name.
    static int nodeIndex(const std::string& id)
    {
        int index = 0;
        return ENgetnodeindex(id.c_str(), &index) == 0 ? index : 0;
    }

    static int linkIndex(const std::string& id)
    {
        int index = 0;
        return ENgetlinkindex(id.c_str(), &index) == 0 ? index : 0;
    }

    int sourcesSection()
    {
        static const std::map<std::string, SourceType> types{{"CONC", SourceType::Concentration},
            {"MASS", SourceType::Mass}, {"FLOWPACED", SourceType::FlowPaced},
            {"SETPOINT", SourceType::Setpoint}};
        for (const Line& line : section("[SOURCES]")) {
            const auto& t = line.tokens;
            if (t.size() < 4) return Error::Syntax;
            const auto type = types.find(upper(t[0]));
            Source source;
            if (type == types.end() || !toNumber(t[3], source.strength)) return Error::Syntax;
            source.type = type->second;
            source.node = nodeIndex(t[1]);
            source.species = find(p_.species, t[2]);
            // The pattern is optional. If one is given, it must exist; if not, source.pattern
            // keeps its default.
            if (t.size() >= 5) source.pattern = find(p_.patterns, t[4]);
            if (source.node == 0 || source.species < 0 || (t.size() >= 5 && source.pattern < 0))
                return Error::UndefinedName;
            p_.sources.push_back(source);
        }
        return 0;
    }

    int quality()
    {
        // Lines take effect in file order, so a GLOBAL line overwrites values that earlier NODE or
        // LINK lines set for that species.
        for (const Line& line : section("[QUALITY]")) {
            const auto& t = line.tokens;
            const std::string kind = t.empty() ? std::string() : upper(t[0]);
            const bool global = kind == "GLOBAL";
            // GLOBAL lines have no object name, so species and value sit one place earlier: tokens
            // 1 and 2 instead of 2 and 3.
            if ((global && t.size() < 3) || (!global && t.size() < 4)) return Error::Syntax;
            double value = 0;
            if (!toNumber(t[global ? 2 : 3], value)) return Error::Syntax;
            const int s = find(p_.species, t[global ? 1 : 2]);
            if (s < 0) return Error::UndefinedName;
            if (global) {
                for (auto& node : p_.initialNode) node[s] = value;
                for (auto& link : p_.initialLink) link[s] = value;
            } else if (kind == "NODE") {
                const int node = nodeIndex(t[1]);
                if (node == 0) return Error::UndefinedName;
                p_.initialNode[node][s] = value;
            } else if (kind == "LINK") {
                const int link = linkIndex(t[1]);
                if (link == 0) return Error::UndefinedName;
                p_.initialLink[link][s] = value;
            } else {
                return Error::Syntax;
            }
        }
        return 0;
    }

    int parameterValues()
    {
        const int junctions = p_.engine->network.junctionCount;
        for (const Line& line : section("[PARAMETERS]")) {
            const auto& t = line.tokens;
            if (t.size() < 4) return Error::Syntax;
            const std::string kind = upper(t[0]);
            double value = 0;
            if (!toNumber(t[3], value)) return Error::Syntax;
            const int parameter = find(p_.parameters, t[2]);
            if (parameter < 0) return Error::UndefinedName;
            if (kind == "PIPE") {
                const int link = linkIndex(t[1]);
                if (link == 0) return Error::UndefinedName;
                p_.pipeParameters[link][parameter] = value;
            } else if (kind == "TANK") {
                const int node = nodeIndex(t[1]);
                // One test covers both an unknown name, which gives 0, and a junction, which has
                // no tank row. It also keeps the row number below at 1 or more.
                if (node <= junctions) return Error::UndefinedName;
                p_.tankParameters[node - junctions][parameter] = value;
            } else {
                return Error::Syntax;
            }
        }
        return 0;
    }

    // Dispersion is not modelled: transport is pure plug flow. The section is
    // still checked so that a bad name is reported.
    int diffusivity()
    {
        for (const Line& line : section("[DIFFUSIVITY]")) {
            double value = 0;
            if (line.tokens.size() < 2 || !toNumber(line.tokens[1], value)) return Error::Syntax;
            if (find(p_.species, line.tokens[0]) < 0) return Error::UndefinedName;
        }
        return 0;
    }

    // Depth-first order of the terms by the terms they read.
    int orderTerms()
    {
        std::vector<int> state(p_.terms.size(), 0); // 0 new, 1 visiting, 2 done
        for (std::size_t i = 0; i < p_.terms.size(); ++i) {
            if (!visitTerm(static_cast<int>(i), state)) return Error::CircularTerms;
        }
        return 0;
    }

    bool visitTerm(int term, std::vector<int>& state)
    {
        // A finished term is already in termOrder, so a term read by several others is added once.
        if (state[term] == 2) return true;
        // Meeting a term that is still being visited means that it depends on itself, directly or
        // through others.
        if (state[term] == 1) return false;
        state[term] = 1;
        bool ok = true;
        forEachVariable(p_.terms[term].expression, [&](const VariableRef& ref) {
            // The walk over the variables cannot be stopped early, so ok makes the remaining
            // visits do nothing after a failure.
            if (ok && ref.kind == VariableKind::Term) ok = visitTerm(ref.index, state);
        });
        state[term] = 2;
        // Added after everything it reads: if A reads B, visiting A first still gives the order B,
        // A. updateTerms in the chemistry relies on this.
        if (ok) p_.termOrder.push_back(term);
        return ok;
    }

    Project& p_;
    Sections& sections_;
};

} // namespace

int readInput(Project& project, const char* path)
{
    // Reader refers to this local map, which is needed only until run returns.
    Sections sections;
    if (!readSections(path, sections)) return Error::OpenInput;
    if (sections.count("")) return Error::Syntax;
    return Reader(project, sections).run();
}

} // namespace zarvo::msx
