// Every declaration header, with nothing of the runtime on the include path.
#include "FixedTable.h"
#include "HeaderMagic.h"
#include "PluginArguments.h"
#include "PluginDescriptor.h"
#include "PointedRegion.h"
#include "RecordLayout.h"

static_assert(kelvo::PluginDescriptor{}.ExtractHooksExclusive() && kelvo::PluginDescriptor{}.RebuildHooksExclusive());
