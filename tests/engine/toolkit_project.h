/*
 * Wraps an engine project handle for tests and ties its life to the wrapper object. Lookups turn
 * an ID into an index, and the value and add helpers report a failed toolkit call as a test
 * failure at the point of use, then carry on.
 */
#pragma once

#include "engine/epanet.h"

#include <gtest/gtest.h>

#include <string>

// One engine project for one test, deleted with the test. Helpers build a
// network through the toolkit and read values back by ID.
class ToolkitProject {
public:
    ToolkitProject() { EXPECT_EQ(EN_createproject(&handle), 0); }
    ~ToolkitProject() { EN_deleteproject(handle); }
    // A copy would hold the same handle, and both destructors would delete it.
    ToolkitProject(const ToolkitProject&) = delete;
    ToolkitProject& operator=(const ToolkitProject&) = delete;

    // Lets the wrapper be passed straight to toolkit functions; ownership stays here.
    operator EN_Project() const { return handle; }

    int node(const std::string& id) const
    {
        // The return code is not checked here. Starting from 0 gives a defined result if the call
        // leaves index untouched.
        int index = 0;
        EN_getnodeindex(handle, id.c_str(), &index);
        return index;
    }
    int link(const std::string& id) const
    {
        int index = 0;
        EN_getlinkindex(handle, id.c_str(), &index);
        return index;
    }
    std::string nodeId(int index) const
    {
        char id[EN_MAXID + 1];
        EN_getnodeid(handle, index, id);
        return id;
    }
    std::string linkId(int index) const
    {
        char id[EN_MAXID + 1];
        EN_getlinkid(handle, index, id);
        return id;
    }
    double nodeValue(const std::string& id, int code) const
    {
        double value = 0;
        EXPECT_EQ(EN_getnodevalue(handle, node(id), code, &value), 0) << id << " code " << code;
        return value;
    }
    double linkValue(const std::string& id, int code) const
    {
        double value = 0;
        EXPECT_EQ(EN_getlinkvalue(handle, link(id), code, &value), 0) << id << " code " << code;
        return value;
    }
    int addNode(const std::string& id, int type)
    {
        int index = 0;
        EXPECT_EQ(EN_addnode(handle, id.c_str(), type, &index), 0) << id;
        return index;
    }
    int addLink(const std::string& id, int type, const std::string& from, const std::string& to)
    {
        int index = 0;
        EXPECT_EQ(EN_addlink(handle, id.c_str(), type, from.c_str(), to.c_str(), &index), 0) << id;
        return index;
    }

    // Public so that tests can reach the engine's internal state behind the toolkit.
    EN_Project handle = nullptr;
};
