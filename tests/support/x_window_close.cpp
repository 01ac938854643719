/*
 * Sends a close request to a window and looks up windows by process, talking to the X server
 * directly through xcb. Each public function opens a connection of its own and drops it on return,
 * so nothing is shared between calls. The helpers send a request and wait for its reply at once; a
 * missing reply becomes a neutral value (no atom, not shown, -1, an empty name) that the callers
 * compare against.
 */
#include "x_window_close.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zarvo::test {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// Replies of xcb are freed with free().
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// A null reply, which xcb gives on an error, makes an empty owner, so callers test it before use.
template <typename Reply>
Owned<Reply> owned(Reply* reply)
{
    return Owned<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // The 0 (only_if_exists) lets the server create a name it does not know yet.
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool shown(xcb_connection_t* connection, xcb_window_t window)
{
    const auto attributes = owned(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    // Viewable means that the window and its ancestors are mapped; a mapped window in an unmapped
    // parent does not count.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::int64_t processOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    const auto property = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    // A window without the property answers with format 0. One 32-bit item is asked for, so a
    // usable value is exactly 4 bytes long.
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 4)
        return -1;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
}

std::string nameOf(xcb_connection_t* connection, xcb_window_t window)
{
    // The length is in 32-bit units: 1024 of them read at most 4096 bytes of the title.
    const auto property = owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING"),
                         0, 1024),
        nullptr));
    if (!property || property->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(property.get())),
                       xcb_get_property_value_length(property.get()));
}

Connection connect(const std::string& display)
{
    Connection connection(xcb_connect(display.c_str(), nullptr));
    // xcb_connect returns an object even when it fails, and that too must be disconnected. The
    // reset does so and leaves null for the callers to test.
    if (xcb_connection_has_error(connection.get()))
        connection.reset();
    return connection;
}

} // namespace

bool sendWindowManagerClose(const std::string& display, std::uint32_t window)
{
    const Connection connection = connect(display);
    if (!connection)
        return false;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection.get(), "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection.get(), "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                         reinterpret_cast<const char*>(&message));
    // Waits for the server to have handled it: one that sees the client go
    // first may drop it.
    const auto error = owned(xcb_request_check(connection.get(), sent));
    // A window that is gone makes the server answer with an error, which gives false.
    return message.type != XCB_ATOM_NONE && !error;
}

std::uint32_t shownWindowOfProcess(const std::string& display, std::int64_t pid, const std::string& title)
{
    const Connection connection = connect(display);
    if (!connection)
        return 0;
    xcb_connection_t* c = connection.get();
    // The root of the first screen.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The children come in stacking order from the bottom, so the lowest match is returned. The
    // title is asked for last, since it costs further requests for each window.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (shown(c, children[i]) && processOf(c, children[i], pidAtom) == pid
            && (title.empty() || nameOf(c, children[i]) == title))
            return children[i];
    return 0;
}

std::uint32_t focusedWindowOfProcess(const std::string& display, std::int64_t pid)
{
    const Connection connection = connect(display);
    if (!connection)
        return 0;
    xcb_connection_t* c = connection.get();
    const auto focus = owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // The focus can also be "none" or "pointer root", which are no windows; processOf() then gets
    // no reply and gives -1.
    if (!focus || processOf(c, focus->focus, atom(c, "_NET_WM_PID")) != pid)
        return 0;
    return focus->focus;
}

} // namespace zarvo::test
