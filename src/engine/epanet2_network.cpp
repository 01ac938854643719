// Legacy interface: nodes, demands, links, patterns, curves and controls of
// the default project, with real numbers as floats.

#include "epanet2.h"

#include "legacy.h"

#include <cstring>
#include <new>
#include <vector>

using namespace zarvo::engine;

namespace {

// Reads one value per element into values[0..count-1]; stops at the first
// error.
template <class Getter>
int getall(int count, float* values, Getter getter)
{
    // Element indexes run from 1 while the caller's array starts at 0, hence i - 1: with a count
    // of 3, elements 1, 2 and 3 land in values[0], values[1] and values[2]. A count of 0 reads
    // nothing and gives 0.
    for (int i = 1; i <= count; ++i) {
        // The inner lambda binds the index, turning a getter of two arguments into the
        // one-argument call that getasfloat takes. Capturing getter by reference is enough because
        // the lambda is not kept beyond this statement.
        const int error = getasfloat(&values[i - 1], [&getter, i](double* result) { return getter(i, result); });
        // Entries before the failing one keep the values already read, and those after it are not
        // touched.
        if (error) return error;
    }
    return 0;
}

// Sets one value per element; on an error the elements already set get
// their old values back, as floats.
template <class Getter, class Setter>
int setall(int count, const float* values, int* failedIndex, Getter getter, Setter setter)
{
    // Cleared first, so that a return of 101 below, where no element was tried, is reported with
    // index 0.
    if (failedIndex) *failedIndex = 0;
    std::vector<float> previous;
    try {
        // One slot more than count lets previous use the same indexes from 1 as the elements; slot
        // 0 stays unused. Memory is taken before the first change, so running short cannot leave
        // the network half updated.
        previous.resize(static_cast<std::size_t>(count) + 1);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    for (int i = 1; i <= count; ++i) {
        double old = 0.0;
        // The old value is read just before the element is set, and an element that cannot be read
        // is not set at all. After a failed read previous[i] may hold just the 0 from above, which
        // does no harm because the undo loop stops below i.
        int error = getter(i, &old);
        previous[i] = static_cast<float>(old);
        if (!error) error = setter(i, values[i - 1]);
        if (error) {
            // Element i is left out because its own set did not succeed. If element 3 of 4 fails,
            // 1 and 2 get previous[1] and previous[2] back, *failedIndex becomes 3 and element 4
            // is never reached. Results of these undo calls are ignored, so the caller sees the
            // error that started the undo.
            for (int k = 1; k < i; ++k) setter(k, previous[k]);
            if (failedIndex) *failedIndex = i;
            return error;
        }
    }
    return 0;
}

// values[0..count-1] widened to doubles; 202 for a count below 1 (checked
// before anything is sized), 101 when memory is short.
int widen(const float* values, int count, std::vector<double>* result)
{
    // A negative count would put the end of the range before its start, so it must not get as far
    // as assign.
    if (count < 1) return 202;
    try {
        // assign replaces whatever the vector held and sets its size to count. Widening is exact
        // but does not recover decimals: 1.5f becomes 1.5, while 0.1f becomes about 0.1000000015.
        result->assign(values, values + count);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    return 0;
}

// Reads the field directly, without a toolkit call and its error code. If the count is 0, the
// calls for all nodes do nothing and return 0.
int nodecount()
{
    return defaultproject()->network.nodeCount;
}

// The counterpart for links, used to size the loops of ENgetlinkvalues and ENsetlinkvalues.
int linkcount()
{
    return defaultproject()->network.linkCount;
}

} // namespace

int ENaddnode(const char* id, int nodeType, int* index)
{
    return EN_addnode(defaultproject(), id, nodeType, index);
}
int ENdeletenode(int index, int actionCode)
{
    return EN_deletenode(defaultproject(), index, actionCode);
}
int ENgetnodeindex(const char* id, int* index)
{
    return EN_getnodeindex(defaultproject(), id, index);
}
int ENgetnodeid(int index, char* id)
{
    return EN_getnodeid(defaultproject(), index, id);
}
int ENsetnodeid(int index, const char* newid)
{
    return EN_setnodeid(defaultproject(), index, newid);
}
int ENgetnodetype(int index, int* nodeType)
{
    return EN_getnodetype(defaultproject(), index, nodeType);
}
// The lambda copies index and property; its one argument is the double that getasfloat provides
// for the toolkit to fill.
int ENgetnodevalue(int index, int property, float* value)
{
    return getasfloat(value,
        [=](double* result) { return EN_getnodevalue(defaultproject(), index, property, result); });
}
// The property stays fixed in the lambda while getall supplies the node index. The first node that
// cannot give this property ends the call with that node's error.
int ENgetnodevalues(int property, float* values)
{
    return getall(nodecount(), values,
        [property](int i, double* result) { return EN_getnodevalue(defaultproject(), i, property, result); });
}
int ENsetnodevalue(int index, int property, float value)
{
    return EN_setnodevalue(defaultproject(), index, property, value);
}
// The getter and the setter must name the same property, because setall uses the getter's results
// to undo the setter's work.
int ENsetnodevalues(int property, const float* values, int* failedIndex)
{
    return setall(
        nodecount(), values, failedIndex,
        [property](int i, double* result) { return EN_getnodevalue(defaultproject(), i, property, result); },
        [property](int i, float value) { return EN_setnodevalue(defaultproject(), i, property, value); });
}
// elev and dmnd are widened to double by the call itself, so no conversion code is needed in this
// direction.
int ENsetjuncdata(int index, float elev, float dmnd, const char* dmndpat)
{
    return EN_setjuncdata(defaultproject(), index, elev, dmnd, dmndpat);
}
int ENsettankdata(int index, float elev, float initlvl, float minlvl, float maxlvl, float diam, float minvol,
    const char* volcurve)
{
    return EN_settankdata(defaultproject(), index, elev, initlvl, minlvl, maxlvl, diam, minvol, volcurve);
}
// Coordinates are doubles on both sides, so the caller's pointers go straight to the toolkit
// without a temporary.
int ENgetcoord(int index, double* x, double* y)
{
    return EN_getcoord(defaultproject(), index, x, y);
}
int ENsetcoord(int index, double x, double y)
{
    return EN_setcoord(defaultproject(), index, x, y);
}

// getasfloat handles one number, so the three results go through a local array instead. It starts
// at zero, which keeps the conversions defined when the toolkit fails before filling it; the three
// floats are written in either case, and the return code tells whether they mean anything.
int ENgetdemandmodel(int* model, float* pmin, float* preq, float* pexp)
{
    double values[3] = {};
    const int error = EN_getdemandmodel(defaultproject(), model, &values[0], &values[1], &values[2]);
    *pmin = static_cast<float>(values[0]);
    *preq = static_cast<float>(values[1]);
    *pexp = static_cast<float>(values[2]);
    return error;
}
int ENsetdemandmodel(int model, float pmin, float preq, float pexp)
{
    return EN_setdemandmodel(defaultproject(), model, pmin, preq, pexp);
}
int ENadddemand(int nodeIndex, float baseDemand, const char* demandPattern, const char* demandName)
{
    return EN_adddemand(defaultproject(), nodeIndex, baseDemand, demandPattern, demandName);
}
int ENdeletedemand(int nodeIndex, int demandIndex)
{
    return EN_deletedemand(defaultproject(), nodeIndex, demandIndex);
}
int ENgetdemandindex(int nodeIndex, const char* demandName, int* demandIndex)
{
    return EN_getdemandindex(defaultproject(), nodeIndex, demandName, demandIndex);
}
int ENgetnumdemands(int nodeIndex, int* numDemands)
{
    return EN_getnumdemands(defaultproject(), nodeIndex, numDemands);
}
// Both indexes are captured by value, the demand being found by its node and then by its place
// within that node.
int ENgetbasedemand(int nodeIndex, int demandIndex, float* baseDemand)
{
    return getasfloat(baseDemand,
        [=](double* result) { return EN_getbasedemand(defaultproject(), nodeIndex, demandIndex, result); });
}
int ENsetbasedemand(int nodeIndex, int demandIndex, float baseDemand)
{
    return EN_setbasedemand(defaultproject(), nodeIndex, demandIndex, baseDemand);
}
int ENgetdemandpattern(int nodeIndex, int demandIndex, int* patIndex)
{
    return EN_getdemandpattern(defaultproject(), nodeIndex, demandIndex, patIndex);
}
int ENsetdemandpattern(int nodeIndex, int demandIndex, int patIndex)
{
    return EN_setdemandpattern(defaultproject(), nodeIndex, demandIndex, patIndex);
}
int ENgetdemandname(int nodeIndex, int demandIndex, char* demandName)
{
    return EN_getdemandname(defaultproject(), nodeIndex, demandIndex, demandName);
}
int ENsetdemandname(int nodeIndex, int demandIndex, const char* demandName)
{
    return EN_setdemandname(defaultproject(), nodeIndex, demandIndex, demandName);
}

int ENaddlink(const char* id, int linkType, const char* fromNode, const char* toNode, int* index)
{
    return EN_addlink(defaultproject(), id, linkType, fromNode, toNode, index);
}
int ENdeletelink(int index, int actionCode)
{
    return EN_deletelink(defaultproject(), index, actionCode);
}
int ENgetlinkindex(const char* id, int* index)
{
    return EN_getlinkindex(defaultproject(), id, index);
}
int ENgetlinkid(int index, char* id)
{
    return EN_getlinkid(defaultproject(), index, id);
}
int ENsetlinkid(int index, const char* newid)
{
    return EN_setlinkid(defaultproject(), index, newid);
}
int ENgetlinktype(int index, int* linkType)
{
    return EN_getlinktype(defaultproject(), index, linkType);
}
// The pointer itself is passed on, so a new index chosen by the toolkit reaches the caller's
// variable directly.
int ENsetlinktype(int* inout_index, int linkType, int actionCode)
{
    return EN_setlinktype(defaultproject(), inout_index, linkType, actionCode);
}
int ENgetlinknodes(int index, int* node1, int* node2)
{
    return EN_getlinknodes(defaultproject(), index, node1, node2);
}
int ENsetlinknodes(int index, int node1, int node2)
{
    return EN_setlinknodes(defaultproject(), index, node1, node2);
}
int ENgetlinkvalue(int index, int property, float* value)
{
    return getasfloat(value,
        [=](double* result) { return EN_getlinkvalue(defaultproject(), index, property, result); });
}
// Works as ENgetnodevalues does, with the link count as the limit: link k is written to values[k -
// 1].
int ENgetlinkvalues(int property, float* values)
{
    return getall(linkcount(), values,
        [property](int k, double* result) { return EN_getlinkvalue(defaultproject(), k, property, result); });
}
int ENsetlinkvalue(int index, int property, float value)
{
    return EN_setlinkvalue(defaultproject(), index, property, value);
}
// Links set before a failure are put back by setall through the same property; links after it keep
// their values untouched.
int ENsetlinkvalues(int property, const float* values, int* failedIndex)
{
    return setall(
        linkcount(), values, failedIndex,
        [property](int k, double* result) { return EN_getlinkvalue(defaultproject(), k, property, result); },
        [property](int k, float value) { return EN_setlinkvalue(defaultproject(), k, property, value); });
}
int ENsetpipedata(int index, float length, float diam, float rough, float mloss)
{
    return EN_setpipedata(defaultproject(), index, length, diam, rough, mloss);
}
int ENgetpumptype(int linkIndex, int* pumpType)
{
    return EN_getpumptype(defaultproject(), linkIndex, pumpType);
}
int ENgetheadcurveindex(int linkIndex, int* curveIndex)
{
    return EN_getheadcurveindex(defaultproject(), linkIndex, curveIndex);
}
int ENsetheadcurveindex(int linkIndex, int curveIndex)
{
    return EN_setheadcurveindex(defaultproject(), linkIndex, curveIndex);
}
int ENgetvertexcount(int index, int* count)
{
    return EN_getvertexcount(defaultproject(), index, count);
}
int ENgetvertex(int index, int vertex, double* x, double* y)
{
    return EN_getvertex(defaultproject(), index, vertex, x, y);
}
int ENsetvertex(int index, int vertex, double x, double y)
{
    return EN_setvertex(defaultproject(), index, vertex, x, y);
}
// The arrays already hold doubles, so unlike ENsetpattern and ENsetcurve this needs no widened
// copy and leaves checking the arguments to the toolkit.
int ENsetvertices(int index, const double* x, const double* y, int count)
{
    return EN_setvertices(defaultproject(), index, x, y, count);
}

int ENaddpattern(const char* id)
{
    return EN_addpattern(defaultproject(), id);
}
int ENdeletepattern(int index)
{
    return EN_deletepattern(defaultproject(), index);
}
int ENgetpatternindex(const char* id, int* index)
{
    return EN_getpatternindex(defaultproject(), id, index);
}
int ENgetpatternid(int index, char* id)
{
    return EN_getpatternid(defaultproject(), index, id);
}
int ENsetpatternid(int index, const char* id)
{
    return EN_setpatternid(defaultproject(), index, id);
}
int ENgetpatternlen(int index, int* len)
{
    return EN_getpatternlen(defaultproject(), index, len);
}
// period goes to the toolkit as given, with no shift between numbering from 0 and from 1.
int ENgetpatternvalue(int index, int period, float* value)
{
    return getasfloat(value,
        [=](double* result) { return EN_getpatternvalue(defaultproject(), index, period, result); });
}
int ENsetpatternvalue(int index, int period, float value)
{
    return EN_setpatternvalue(defaultproject(), index, period, value);
}
int ENgetaveragepatternvalue(int index, float* value)
{
    return getasfloat(value,
        [=](double* result) { return EN_getaveragepatternvalue(defaultproject(), index, result); });
}
// The toolkit takes an array of doubles, so the floats have to be copied; passing the float array
// itself would not compile.
int ENsetpattern(int index, const float* values, int len)
{
    // Must come before widen, which reads through the pointer without checking it.
    if (!values) return 205;
    std::vector<double> factors;
    if (const int error = widen(values, len, &factors)) return error;
    // factors is destroyed when this returns, so its data pointer is good only for the length of
    // the call.
    return EN_setpattern(defaultproject(), index, factors.data(), len);
}
int ENloadpatternfile(const char* filename, const char* id)
{
    return EN_loadpatternfile(defaultproject(), filename, id);
}

int ENaddcurve(const char* id)
{
    return EN_addcurve(defaultproject(), id);
}
int ENdeletecurve(int index)
{
    return EN_deletecurve(defaultproject(), index);
}
int ENgetcurveindex(const char* id, int* index)
{
    return EN_getcurveindex(defaultproject(), id, index);
}
int ENgetcurveid(int index, char* id)
{
    return EN_getcurveid(defaultproject(), index, id);
}
int ENsetcurveid(int index, const char* id)
{
    return EN_setcurveid(defaultproject(), index, id);
}
int ENgetcurvelen(int index, int* len)
{
    return EN_getcurvelen(defaultproject(), index, len);
}
int ENgetcurvetype(int index, int* type)
{
    return EN_getcurvetype(defaultproject(), index, type);
}
int ENsetcurvetype(int index, int type)
{
    return EN_setcurvetype(defaultproject(), index, type);
}
// Two results need two doubles, as in ENgetdemandmodel. x and y are written whatever the return
// code, and a call that fails before filling point leaves them at 0.
int ENgetcurvevalue(int curveIndex, int pointIndex, float* x, float* y)
{
    double point[2] = {};
    const int error = EN_getcurvevalue(defaultproject(), curveIndex, pointIndex, &point[0], &point[1]);
    *x = static_cast<float>(point[0]);
    *y = static_cast<float>(point[1]);
    return error;
}
int ENsetcurvevalue(int curveIndex, int pointIndex, float x, float y)
{
    return EN_setcurvevalue(defaultproject(), curveIndex, pointIndex, x, y);
}
// Reads the network's own data instead of going through a toolkit call, so the range check has to
// be made here. The casts to float happen while copying, which spares a temporary array of
// doubles.
int ENgetcurve(int index, char* id, int* nPoints, float* xValues, float* yValues)
{
    const NetworkData& network = defaultproject()->network;
    // Curves are numbered from 1 to curveCount: with 3 curves, 0 and 4 give 206 and 3 is the last
    // valid index. The check stands before any output is written.
    if (index < 1 || index > network.curveCount || !xValues || !yValues) return 206;
    // A reference, so the points are not copied; the number is used as it is, without subtracting
    // 1, because the curves are stored at their own indexes.
    const DataCurve& curve = network.curves[index];
    // No length is passed, so id must have room for the curve's whole id and its terminator.
    std::strcpy(id, curve.id);
    *nPoints = static_cast<int>(curve.x.size());
    // The number of x values bounds both copies, which relies on y holding at least as many
    // entries as x. Points are written from position 0, so point 1 of the curve lands in
    // xValues[0] and yValues[0].
    for (std::size_t i = 0; i < curve.x.size(); ++i) {
        xValues[i] = static_cast<float>(curve.x[i]);
        yValues[i] = static_cast<float>(curve.y[i]);
    }
    return 0;
}
int ENsetcurve(int index, const float* xValues, const float* yValues, int nPoints)
{
    // Both arrays are tested before either is read, so one null array leaves the curve as it was.
    if (!xValues || !yValues) return 206;
    std::vector<double> x;
    std::vector<double> y;
    if (const int error = widen(xValues, nPoints, &x)) return error;
    // The toolkit is called only once both copies exist, so an error in the second one also leaves
    // the curve unchanged.
    if (const int error = widen(yValues, nPoints, &y)) return error;
    return EN_setcurve(defaultproject(), index, x.data(), y.data(), nPoints);
}

int ENaddcontrol(int type, int linkIndex, float setting, int nodeIndex, float level, int* index)
{
    return EN_addcontrol(defaultproject(), type, linkIndex, setting, nodeIndex, level, index);
}
int ENdeletecontrol(int index)
{
    return EN_deletecontrol(defaultproject(), index);
}
// values[0] carries the setting and values[1] the level, matching the order of the toolkit's
// arguments. The integers go directly to the caller, and both floats are written on an error as
// well.
int ENgetcontrol(int index, int* type, int* linkIndex, float* setting, int* nodeIndex, float* level)
{
    double values[2] = {};
    const int error = EN_getcontrol(defaultproject(), index, type, linkIndex, &values[0], nodeIndex, &values[1]);
    *setting = static_cast<float>(values[0]);
    *level = static_cast<float>(values[1]);
    return error;
}
int ENsetcontrol(int index, int type, int linkIndex, float setting, int nodeIndex, float level)
{
    return EN_setcontrol(defaultproject(), index, type, linkIndex, setting, nodeIndex, level);
}
int ENgetcontrolenabled(int index, int* out_enabled)
{
    return EN_getcontrolenabled(defaultproject(), index, out_enabled);
}
int ENsetcontrolenabled(int index, int enabled)
{
    return EN_setcontrolenabled(defaultproject(), index, enabled);
}

// Like ENaddpattern this gives back no index, just the toolkit's error code for the rule text.
int ENaddrule(const char* rule)
{
    return EN_addrule(defaultproject(), rule);
}
int ENdeleterule(int index)
{
    return EN_deleterule(defaultproject(), index);
}
// Only the priority needs narrowing. The three counts are written by the toolkit itself, because
// [=] copies the pointers and not the integers they point to.
int ENgetrule(int index, int* nPremises, int* nThenActions, int* nElseActions, float* priority)
{
    return getasfloat(priority, [=](double* result) {
        return EN_getrule(defaultproject(), index, nPremises, nThenActions, nElseActions, result);
    });
}
int ENgetruleID(int index, char* id)
{
    return EN_getruleID(defaultproject(), index, id);
}
// Same scheme as ENgetrule: six integer pointers are captured by value and filled directly, and
// value alone passes through the double.
int ENgetpremise(int ruleIndex, int premiseIndex, int* logop, int* object, int* objIndex, int* variable, int* relop,
    int* status, float* value)
{
    return getasfloat(value, [=](double* result) {
        return EN_getpremise(defaultproject(), ruleIndex, premiseIndex, logop, object, objIndex, variable, relop,
            status, result);
    });
}
// Seven integers in a row are passed by position, so the order here must stay the same as in
// ENgetpremise and in the toolkit call.
int ENsetpremise(int ruleIndex, int premiseIndex, int logop, int object, int objIndex, int variable, int relop,
    int status, float value)
{
    return EN_setpremise(defaultproject(), ruleIndex, premiseIndex, logop, object, objIndex, variable, relop, status,
        value);
}
int ENsetpremiseindex(int ruleIndex, int premiseIndex, int objIndex)
{
    return EN_setpremiseindex(defaultproject(), ruleIndex, premiseIndex, objIndex);
}
int ENsetpremisestatus(int ruleIndex, int premiseIndex, int status)
{
    return EN_setpremisestatus(defaultproject(), ruleIndex, premiseIndex, status);
}
int ENsetpremisevalue(int ruleIndex, int premiseIndex, float value)
{
    return EN_setpremisevalue(defaultproject(), ruleIndex, premiseIndex, value);
}
// The action is found by its rule and then by its place in that rule's THEN part; ENgetelseaction
// does the same for the ELSE part.
int ENgetthenaction(int ruleIndex, int actionIndex, int* linkIndex, int* status, float* setting)
{
    // linkIndex and status are pointers already, so the toolkit fills them in place and only the
    // setting is converted.
    return getasfloat(setting, [=](double* result) {
        return EN_getthenaction(defaultproject(), ruleIndex, actionIndex, linkIndex, status, result);
    });
}
int ENsetthenaction(int ruleIndex, int actionIndex, int linkIndex, int status, float setting)
{
    return EN_setthenaction(defaultproject(), ruleIndex, actionIndex, linkIndex, status, setting);
}
int ENgetelseaction(int ruleIndex, int actionIndex, int* linkIndex, int* status, float* setting)
{
    return getasfloat(setting, [=](double* result) {
        return EN_getelseaction(defaultproject(), ruleIndex, actionIndex, linkIndex, status, result);
    });
}
int ENsetelseaction(int ruleIndex, int actionIndex, int linkIndex, int status, float setting)
{
    return EN_setelseaction(defaultproject(), ruleIndex, actionIndex, linkIndex, status, setting);
}
// The priority is widened to double on the way in; ENgetrule narrows it again, so a float set here
// and kept unchanged reads back as the same float.
int ENsetrulepriority(int index, float priority)
{
    return EN_setrulepriority(defaultproject(), index, priority);
}
int ENgetruleenabled(int index, int* out_enabled)
{
    return EN_getruleenabled(defaultproject(), index, out_enabled);
}
int ENsetruleenabled(int index, int enabled)
{
    return EN_setruleenabled(defaultproject(), index, enabled);
}
