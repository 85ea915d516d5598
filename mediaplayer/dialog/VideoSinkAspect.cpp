/*
 * Hooks a GStreamer signal for the whole process, so that each added element with a writable
 * aspect switch is set to the current choice and remembered. The list holds weak references, so it
 * keeps no sink alive; dead entries are dropped whenever it is used. The setting, the list and the
 * installed flag share one mutex, because the hook can run on a streaming thread while the dialog
 * changes the setting.
 */
#include "VideoSinkAspect.h"

#include <glib-object.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr char kAspectProperty[] = "force-aspect-ratio";

// GLib registers the address of a GWeakRef, so it must not move in memory. The list therefore
// holds unique_ptrs: when the vector grows, only the pointers move.
struct WeakSink {
    GWeakRef ref;
    WeakSink(GObject* sink) { g_weak_ref_init(&ref, sink); }
    ~WeakSink() { g_weak_ref_clear(&ref); }
};

// Elements are added from GStreamer's streaming threads.
std::mutex g_mutex;
bool g_keepAspect = true;
bool g_watching = false;
std::vector<std::unique_ptr<WeakSink>> g_sinks;

// Recognises a sink by the property, not by its type. The boolean test matters because
// g_object_set is later given a gboolean for it.
bool HasAspectSwitch(GObject* object)
{
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(object), kAspectProperty);
    return spec && spec->value_type == G_TYPE_BOOLEAN && (spec->flags & G_PARAM_WRITABLE);
}

// Drops dead sinks; true when object is among the live ones.
bool PruneAndFind(GObject* object)
{
    bool found = false;
    std::erase_if(g_sinks, [&](const std::unique_ptr<WeakSink>& sink) {
        // g_weak_ref_get returns a strong reference or null, so a live object must be unreferenced
        // again below. The caller holds g_mutex.
        GObject* live = static_cast<GObject*>(g_weak_ref_get(&sink->ref));
        if (!live)
            return true;
        found = found || live == object;
        g_object_unref(live);
        return false;
    });
    return found;
}

// GstBin::deep-element-added (bin, sub_bin, element); emitted on every
// ancestor bin, so one element may come several times.
gboolean OnElementAdded(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count < 3 || !G_VALUE_HOLDS_OBJECT(&values[2]))
        return TRUE;
    GObject* element = static_cast<GObject*>(g_value_get_object(&values[2]));
    if (!element || !HasAspectSwitch(element))
        return TRUE;
    std::lock_guard lock(g_mutex);
    if (!PruneAndFind(element))
        g_sinks.push_back(std::make_unique<WeakSink>(element));
    // Set even when the element is already listed; repeated emissions just write the same current
    // value.
    g_object_set(element, kAspectProperty, g_keepAspect ? TRUE : FALSE, nullptr);
    return TRUE; // stay installed
}

} // namespace

bool WatchVideoSinksForAspect()
{
    std::lock_guard lock(g_mutex);
    if (g_watching)
        return true;
    const GType bin = g_type_from_name("GstBin");
    // g_watching stays false on this return and the next, so a later call can try again.
    if (bin == 0)
        return false;
    const guint signal = g_signal_lookup("deep-element-added", bin);
    if (signal == 0)
        return false;
    g_signal_add_emission_hook(signal, 0, OnElementAdded, nullptr, nullptr);
    g_watching = true;
    return true;
}

void SetVideoSinksKeepAspect(bool keep)
{
    std::lock_guard lock(g_mutex);
    // Stored under the lock the hook also takes: a sink being added is either in the list already
    // or picks up the new value.
    g_keepAspect = keep;
    PruneAndFind(nullptr);
    for (const std::unique_ptr<WeakSink>& sink : g_sinks) {
        // Checked again because a sink can die between the pruning and this line.
        if (GObject* live = static_cast<GObject*>(g_weak_ref_get(&sink->ref))) {
            g_object_set(live, kAspectProperty, keep ? TRUE : FALSE, nullptr);
            g_object_unref(live);
        }
    }
}

int CountWatchedVideoSinks()
{
    std::lock_guard lock(g_mutex);
    PruneAndFind(nullptr);
    return static_cast<int>(g_sinks.size());
}
