/* SPDX-License-Identifier: MIT
 * Yearly means and sums of an hourly climate file through Sorvane's C functions.
 *
 * Build against an installed Sorvane:
 *   cc climate_means.c $(pkg-config --cflags --libs sorvane) \
 *      -Wl,-rpath,$(pkg-config --variable=libdir sorvane) -o climate_means
 * Run:
 *   ./climate_means USA_CA_San_Francisco_TMY3.epw
 */
#include <Sorvane.h>
#include <stdio.h>

/* Prints the library's text for a code that is not 0 and tells the caller to stop. */
static int failed(const char* what, int code)
{
    if (code == 0)
        return 0;
    fprintf(stderr, "%s: code %d (%s)\n", what, code, decodeError(code));
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: climate_means CLIMATE-FILE\n");
        return 2;
    }
    const char* file = argv[1];

    /* 1. Which set-up values the file kind takes, and their values by id. */
    int count = 0;
    int ids[36];
    getParamInfo(file, &count, ids);
    double params[36];
    for (int i = 0; i < count; ++i) {
        switch (ids[i]) {
        case SetupCloudIndex:
            params[i] = -1.0; /* not given: the file's own cloud cover or counter-radiation */
            break;
        case SetupGroundEmissivity:
            params[i] = 0.9;
            break;
        case SetupGroundShortWaveReflect:
            params[i] = 0.2;
            break;
        case SetupGroundLongWaveReflect:
            params[i] = 0.1;
            break;
        default:
            params[i] = 0.0; /* humidity ratio, temperature shift, EPW placeholders */
            break;
        }
    }

    /* 2. Register the climate and start it on 1 January, 0:00. The year only has to lie within or after
     *    the file's data; a typical year repeats for every later year. */
    ClimateId id = -1;
    if (failed("setClimateFile", setClimateFile(&id, file, count, params)))
        return 1;
    if (failed("startCalcS", startCalcS(id, 2010, 1, 1, 0.0)))
        return 1;
    /* The first step after a start keeps the clock and the row: a step of 0 h ends the start. */
    if (failed("nextTimeStepS", nextTimeStepS(id, 0.0, 0)))
        return 1;

    /* 3. One climate year hour by hour: at clock time t the row of t .. t + 1 h is current. The count is
     *    that of the file's rows: 8760 for a year of hourly records, one more where a file repeats an
     *    hour as a record of its own; the year is 8760 hours whatever the file. */
    int rows = 0;
    if (failed("getNumberOfTimeStepsS", getNumberOfTimeStepsS(id, &rows)))
        return 1;
    const int steps = rows < 8760 ? rows : 8760;
    const double pi = 3.14159265358979323846;
    const double eastWall[2] = { -pi / 2, pi / 2 }; /* azimuth from south (west +), inclination [rad] */
    const int which[2] = { SORVANE_Q_DIRECT, SORVANE_Q_DIFFUSE };
    double sumT = 0.0, sumRh = 0.0, rain = 0.0, global = 0.0, eastDirect = 0.0, eastDiffuse = 0.0;
    for (int hour = 0; hour < steps; ++hour) {
        double pressure = 0.0, temperature = 0.0, relHumidity = 0.0;
        if (failed("getClimateData", getClimateData(id, &pressure, &temperature, &relHumidity)))
            return 1;
        double rn = 0.0, isgh = 0.0;
        getValue(id, 19, &rn); /* RN, rain [mm/h]; 21 (left at 0) when the file has none */
        getValue(id, 11, &isgh); /* ISGH, global horizontal radiation [W/m2] */
        double onWall[2] = { 0.0, 0.0 };
        if (failed("getClimateDataExt",
                getClimateDataExt(
                    id, SORVANE_KIND_SHORT_WAVE, eastWall[0], eastWall[1], 0.0, 0.0, 2, which, onWall)))
            return 1;
        sumT += temperature;
        sumRh += relHumidity;
        rain += rn; /* one hour each */
        global += isgh;
        eastDirect += onWall[0];
        eastDiffuse += onWall[1];
        if (hour + 1 < steps && failed("nextTimeStepS", nextTimeStepS(id, 1.0, 0)))
            return 1;
    }
    double end = 0.0;
    getValue(id, ValueEndOfPeriod, &end);

    printf("station: %s\n", getStationNameJ(id));
    printf("hours: %d (end of period %d)\n", steps, (int)end);
    printf("mean temperature [C]: %.4f\n", sumT / steps);
    printf("mean relative humidity [%%]: %.4f\n", 100.0 * sumRh / steps);
    printf("rain [mm]: %.2f\n", rain);
    printf("global horizontal radiation [kWh/m2]: %.3f\n", global / 1000.0);
    printf("east wall direct, diffuse [kWh/m2]: %.3f %.3f\n", eastDirect / 1000.0, eastDiffuse / 1000.0);

    finalizeClimateS(id);
    finalizeClimate();
    return 0;
}
