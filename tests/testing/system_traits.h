// What the tests expect that genuinely differs between the systems:
//   kAbortedChildAnswer       how a bounded child that called abort() ends
//   kReasonsAreLinuxTexts     whether a system error's reason reads as on
//                             Linux ("address already in use"); elsewhere it
//                             is the system's own text, which tests only see
//                             is there
//   kReplacedFilesStayOpenable  whether a reader can always open a file
//                             while another replaces it (a rename is
//                             atomic for readers on POSIX)
//   kFilesHaveModeBits        whether files carry POSIX mode bits
//   JobMemoryLimitUnenforced  why a child's memory cap cannot be seen
//                             working here, "" when it can
#pragma once

#ifdef _WIN32
#include "testing/system_traits_windows.h"
#else
#include "testing/system_traits_posix.h"
#endif
