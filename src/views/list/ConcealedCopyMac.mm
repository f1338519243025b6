#include "ConcealedCopy.h"

#include <QClipboard>
#include <QGuiApplication>

#import <AppKit/AppKit.h>

void ConcealedCopy::put(const QString& secret) {
    QGuiApplication::clipboard()->setText(secret);
    // Qt names a type of its own for any other MIME type: the marker that clipboard managers
    // look for (nspasteboard.org) is added to the pasteboard Qt has just written.
    NSPasteboard* pasteboard = NSPasteboard.generalPasteboard;
    NSString* concealed = @"org.nspasteboard.ConcealedType";
    [pasteboard addTypes:@[ concealed ] owner:nil];
    [pasteboard setString:@"" forType:concealed];
}
