#include "entry.h"
#include "filter_plugin.h"

AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<FilterPlugin>(host); }
