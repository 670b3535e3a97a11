/*
 * Builds a DelayPlugin for the given host through createInstance.
 */
#include "entry.h"
#include "delay_plugin.h"

AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<DelayPlugin>(host); }
