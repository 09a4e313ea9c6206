# Helpers of the namespace networks the discovery tests build (sourced by with-printer-network and
# with-moving-printer). They use the caller's $work folder and record the processes they start in its
# pids array, which the caller's clean-up kills.

# remove_stale TAG: a run stopped by SIGKILL (a test time-out) could not clean up: its namespaces,
# named TAG, its process id, "-" and a role, go now, with the processes left in them.
remove_stale() {
  local tag=$1 stale owner pid
  for stale in $(ip netns list 2>/dev/null | grep -oE "^$tag[0-9]+-[a-z]+"); do
    owner=${stale#"$tag"}
    kill -0 "${owner%%-*}" 2>/dev/null && continue
    for pid in $(ip netns pids "$stale" 2>/dev/null); do kill "$pid" 2>/dev/null; done
    ip netns delete "$stale" 2>/dev/null
    rm -rf "/etc/netns/$stale"
  done
}

start() { # start NS LOG COMMAND...
  local ns=$1 log=$2; shift 2
  ip netns exec "$ns" "$@" >"$log" 2>&1 &
  pids+=($!)
}
wait_for() { # wait_for DESCRIPTION COMMAND...: up to 15 s
  local what=$1; shift
  for _ in $(seq 150); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "$(basename "$0"): $what did not come up" >&2
  return 1
}

# avahi NS IFNAME [NAME PORT]: a private D-Bus and avahi-daemon in NS, announcing NAME on PORT.
avahi() {
  local ns=$1 interface=$2 dir=$work/avahi-$1
  mkdir -p "$dir/run" "$dir/services"
  cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
  cat >"$dir/avahi-daemon.conf" <<CONF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=$interface
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
  if [[ $# -gt 2 ]]; then
    cat >"$dir/services/printer.service" <<CONF
<?xml version="1.0" standalone='no'?>
<!DOCTYPE service-group SYSTEM "avahi-service.dtd">
<service-group>
  <name>$3</name>
  <service><type>_pdl-datastream._tcp</type><port>$4</port></service>
</service-group>
CONF
  fi
  start "$ns" "$dir/bus.log" dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile
  wait_for "D-Bus of $ns" test -S "$dir/bus.sock"
  # Its own /run and services folder, in a mount namespace of its own.
  start "$ns" "$dir/avahi.log" env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/bus.sock" \
    unshare --mount --propagation private sh -c \
    "mount --bind '$dir/run' /run && mkdir -p /run/avahi-daemon && mount --bind '$dir/services' /etc/avahi/services && exec avahi-daemon -f '$dir/avahi-daemon.conf' --no-drop-root --no-chroot --no-rlimits"
  wait_for "avahi-daemon of $ns" grep -q "Server startup complete" "$dir/avahi.log"
}
