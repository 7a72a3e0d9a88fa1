#pragma once

// Resource identifiers shared by the resource script and the Win32 toolkit.
#define ZORBINKA_IDI_CRAYON 1
#define ZORBINKA_IDI_PADLOCK_OPEN 2
#define ZORBINKA_IDI_PADLOCK_CLOSED 3
#define ZORBINKA_IDI_COPY_TICK 4
#define ZORBINKA_IDI_INFO_BUBBLE 5
#define ZORBINKA_IDC_HAND 6
