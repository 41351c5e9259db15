// Used only by the compile check (scripts/macos_check.sh), never by a Mac build:
// libdispatch, which Debian 12 lacks, as far as the backend uses it, written
// after the SDK (dispatch objects are Objective-C objects under ARC there).
// The check compares each one with the SDK's.

#pragma once

#import <Foundation/Foundation.h>

#include <cstdint>

typedef NSObject* dispatch_object_t;
typedef NSObject* dispatch_queue_t;
typedef NSObject* dispatch_source_t;
typedef const struct dispatch_source_type_s* dispatch_source_type_t;

extern "C" {
extern struct dispatch_queue_s _dispatch_main_q;
extern const struct dispatch_source_type_s _dispatch_source_type_signal;
// Object arguments spelt as the objects they are, so the comparison reads them.
NSObject* dispatch_source_create(dispatch_source_type_t type, uintptr_t handle, uintptr_t mask, NSObject* queue);
void dispatch_source_set_event_handler(NSObject* source, void (^handler)(void));
void dispatch_source_cancel(NSObject* source);
void dispatch_resume(NSObject* object);
}

// Macros in the SDK too.
#define DISPATCH_SOURCE_TYPE_SIGNAL (&_dispatch_source_type_signal)
#define dispatch_get_main_queue() ((__bridge dispatch_queue_t)(void*)&_dispatch_main_q)
