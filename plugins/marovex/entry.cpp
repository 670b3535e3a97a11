#include "chorus_plugin.h"
#include "entry.h"

AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<ChorusPlugin>(host); }
