// Hooks that exclude each other: the export macros refuse a descriptor that
// sets two of them, so these are checked where the compiler sees them.
#include "ExtractContext.h"
#include "PluginDescriptor.h"
#include "SideTable.h"

namespace {

void Walk(kelvo::ExtractContext&) {}
void Whole(const kelvo::PluginDescriptor&, const kelvo::PluginArguments&) {}
constexpr kelvo::FixedTable kTable = {};
constexpr kelvo::SideTableRule kRule = {};

using kelvo::PluginDescriptor;
using kelvo::TableCopy;

// Hooks that go together.
static_assert(PluginDescriptor{.extract = Walk, .magic = {.bytes = "MAGI"}}.ExtractHooksExclusive());
static_assert(PluginDescriptor{.magic = {.bytes = "MAGI"}, .table = &kTable}.ExtractHooksExclusive());
static_assert(PluginDescriptor{.extractWhole = Whole, .rebuildWhole = Whole}.ExtractHooksExclusive());
static_assert(PluginDescriptor{.tableCopy = TableCopy::Fresh}.RebuildHooksExclusive());
static_assert(PluginDescriptor{.sideTable = &kRule}.RebuildHooksExclusive());
static_assert(PluginDescriptor{.extract = Walk, .rebuildWhole = Whole}.RebuildHooksExclusive());

// Hooks the runtime would silently pass over.
static_assert(!PluginDescriptor{.extract = Walk, .table = &kTable}.ExtractHooksExclusive());
static_assert(!PluginDescriptor{.magic = {.bytes = "MAGI"}, .extractWhole = Whole}.ExtractHooksExclusive());
static_assert(!PluginDescriptor{.extract = Walk, .extractWhole = Whole}.ExtractHooksExclusive());
static_assert(!PluginDescriptor{.table = &kTable, .extractWhole = Whole}.ExtractHooksExclusive());
static_assert(!PluginDescriptor{.sideTable = &kRule, .rebuildWhole = Whole}.RebuildHooksExclusive());
static_assert(!PluginDescriptor{.tableCopy = TableCopy::FreshTableFirst, .rebuildWhole = Whole}
                   .RebuildHooksExclusive());
static_assert(!PluginDescriptor{.tableCopy = TableCopy::Fresh, .sideTable = &kRule}.RebuildHooksExclusive());

} // namespace
