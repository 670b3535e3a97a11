#include "delay_plugin.h"
#include "entry.h"

AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<DelayPlugin>(host); }
