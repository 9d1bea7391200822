/*
 * Finds a program's tray icon by walking the X window tree down from the first screen's root and
 * testing each window's class, visibility and width. Every query walks the tree afresh over the
 * one connection held by the object, so a caller can poll until the icon appears. Windows may
 * vanish during the walk: their replies come back null and they are passed over.
 */
#include "tray_watch.h"

#include "common/error.h"

#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace pontelo::bench {
namespace {

// Wider than this, a window of the program is not its tray icon.
constexpr int kWidestIcon = 64;

// xcb allocates replies with malloc and leaves them to the caller, hence free as the deleter.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> owned(Reply *reply) {
  return Owned<Reply>(reply, &std::free);
}

// The instance part of WM_CLASS, the first of its two texts.
QByteArray instanceOf(xcb_connection_t *c, xcb_window_t window) {
  // The length 64 counts 32-bit units, so at most 256 bytes are read.
  const auto reply = owned(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
  if (!reply)
    return {};
  const auto *text = static_cast<const char *>(xcb_get_property_value(reply.get()));
  // A zero byte ends the instance, so "pontelo\0Pontelo\0" gives "pontelo"; the length bounds the
  // search if there is none.
  return QByteArray(text, qstrnlen(text, size_t(xcb_get_property_value_length(reply.get()))));
}

bool isShownIcon(xcb_connection_t *c, xcb_window_t window) {
  const auto attributes =
      owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  // Viewable means its ancestors are mapped too, so an icon inside a hidden parent does not count.
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
    return false;
  const auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  // A width of 22 passes; 1 and 65 do not.
  return geometry && geometry->width > 1 && geometry->width <= kWidestIcon;
}

void collect(xcb_connection_t *c, xcb_window_t window, std::vector<xcb_window_t> &all) {
  const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
  if (!tree)
    return;
  const xcb_window_t *children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    // Descends at any depth, since a tray host may hold the icon inside windows of its own.
    all.push_back(children[i]);
    collect(c, children[i], all);
  }
}

} // namespace

TrayWatch::TrayWatch() : connection_(xcb_connect(nullptr, nullptr)) {
  if (xcb_connection_has_error(connection_))
    throw Error(QStringLiteral("no X display: start a desktop session with a tray host "
                               "(scripts/desktop-session.sh) and export its DISPLAY"));
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

TrayWatch::~TrayWatch() {
  xcb_disconnect(connection_);
}

bool TrayWatch::iconShows(const QByteArray &instance) {
  std::vector<xcb_window_t> all;
  collect(connection_, root_, all);
  for (const xcb_window_t window : all)
    if (instanceOf(connection_, window) == instance && isShownIcon(connection_, window))
      return true;
  return false;
}

} // namespace pontelo::bench
