/*
 * Passes the host callback to createInstance to make a StereoPlugin.
 */
#include "entry.h"
#include "stereo_plugin.h"

AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<StereoPlugin>(host); }
