// Emscripten's OpenAL (over WebAudio) has no extension header. The game asks for the loopback device (ALC_SOFT_loopback,
// for tests) only after alcIsExtensionPresent says it is there, which it never is in the browser; these are the
// names that code is written with, as OpenAL Soft defines them.
#pragma once
#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
typedef ALCdevice*(*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void(*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
