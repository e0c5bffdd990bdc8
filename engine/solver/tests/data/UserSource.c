/* SPDX-License-Identifier: MIT */
/* A user source library with the four entry points, for the source-loading tests. */
int onSetSource(int a, int b, int c, int d, int e)
{
    return a + b + c + d + e;
}
double getSource(double t, double x, double phi, double w, double s)
{
    return t + x + phi + w + s;
}
int onStep(int a, int b, int c, int d, int e)
{
    return a - b + c - d + e;
}
int onUpdateBoundary(double a, double b, double c, double d, double e)
{
    return (int)(a + b + c + d + e);
}
