// ByteReader and ByteWriter are header-only; this unit anchors the library.
#include "scenario/ByteReader.h"
