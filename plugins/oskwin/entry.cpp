/*
 * Binds the plug-in's creation function to LfoPlugin, passing on the host callback.
 */
#include "entry.h"
#include "lfo_plugin.h"

AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<LfoPlugin>(host); }
