#include "entry.h"
#include "dynamics_plugin.h"

AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<DynamicsPlugin>(host); }
