/*
 * One set of targets for the whole process, made on first use.
 */
#include "mainwindow/WaterfallTargets.h"

WaterfallTargets& WaterfallTargets::Shared()
{
    static WaterfallTargets targets;
    return targets;
}
