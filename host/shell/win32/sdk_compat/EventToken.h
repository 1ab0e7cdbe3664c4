// The web view SDK's header includes <EventToken.h>; MinGW-w64 names it in lower case.
#pragma once
#include <eventtoken.h>
