#include "dynamics_plugin.h"
#include "entry.h"

AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<DynamicsPlugin>(host); }
