/*
 * Binds the plug-in's creation function to ChorusPlugin, passing on the host callback.
 */
#include "entry.h"
#include "chorus_plugin.h"

AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<ChorusPlugin>(host); }
