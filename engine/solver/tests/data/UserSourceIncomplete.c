/* SPDX-License-Identifier: MIT */
/* A user source library that lacks getSource, for the source-loading tests. */
int onSetSource(int a, int b, int c, int d, int e)
{
    return a + b + c + d + e;
}
