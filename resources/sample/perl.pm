# Quillpad sample: a web server access-log summary (Perl module).
# LogSummary reads access-log lines, counts requests per status class and
# path, skips robots and comments, and writes a small plain-text report.

package LogSummary;

use strict;
use warnings;

our $VERSION = '1.04';

my %STATUS_NAME = (
    2 => 'success',
    3 => 'redirect',
    4 => 'client error',
    5 => 'server error',
);

my @ROBOTS = qw(bot crawler spider slurp);

=head1 NAME

LogSummary - count the requests of a web server access log

=head1 SYNOPSIS

    my $summary = LogSummary->new(top => 10);
    $summary->read_file('access.log');
    print $summary->report;

=cut

sub new {
    my ($class, %args) = @_;
    my $self = {
        top      => $args{top} || 10,
        lines    => 0,
        skipped  => 0,
        bad      => 0,
        status   => {},
        paths    => {},
        bytes    => 0,
        robots   => 0,
        on_error => $args{on_error} || sub { warn "$_[0]\n" },
    };
    return bless $self, $class;
}

sub read_file {
    my ($self, $file) = @_;
    open my $fh, '<', $file or die "Cannot open $file: $!";
    my $tries = 0;
  LINE:
    while (my $line = <$fh>) {
        chomp $line;
        $self->{lines}++;
        next LINE if $line =~ /^\s*$/;
        if ($line =~ /^\s*#/) {
            $self->{skipped}++;
            next LINE;
        }
        my $entry = $self->parse_line($line);
        unless ($entry) {
            $self->{bad}++;
            $self->{on_error}->("line $self->{lines}: cannot read it");
            last LINE if $self->{bad} > 100;
            next;
        }
        foreach my $robot (@ROBOTS) {
            if (index(lc $entry->{agent}, $robot) >= 0) {
                $self->{robots}++;
                next LINE;
            }
        }
        $self->add($entry);
    }
    continue {
        $tries++;
    }
    close $fh;
    return $tries;
}

sub parse_line {
    my ($self, $line) = @_;
    my ($host, $time, $request, $status, $bytes, $agent) = $line =~ m/^(\S+) \S+ \S+ \[([^\]]+)\] "([^"]*)" (\d{3}) (\d+|-)(?: "[^"]*" "([^"]*)")?/;
    return unless defined $status;
    my ($method, $path) = split ' ', $request;
    $path = '/' unless defined $path;
    $path =~ s/\?.*//;
    $bytes = 0 if $bytes eq '-';
    return {
        host   => $host,
        time   => $time,
        method => $method || 'GET',
        path   => $path,
        status => $status,
        bytes  => $bytes,
        agent  => $agent || '',
    };
}

sub add {
    my ($self, $entry) = @_;
    my $class = substr $entry->{status}, 0, 1;
    if ($class == 2) {
        $self->{status}{2}++;
        $self->{paths}{ $entry->{path} }++;
    }
    elsif ($class == 3) {
        $self->{status}{3}++;
    }
    elsif ($class == 4 || $class == 5) {
        $self->{status}{$class}++;
        $self->{on_error}->("$entry->{status} for $entry->{path}") if $class == 5;
    }
    else {
        $self->{bad}++;
        return 0;
    }
    $self->{bytes} += $entry->{bytes};
    return 1;
}

sub top_paths {
    my ($self) = @_;
    my @paths = sort { $self->{paths}{$b} <=> $self->{paths}{$a} || $a cmp $b }
        keys %{ $self->{paths} };
    my @top;
    my $i = 0;
    until ($i > $#paths || @top >= $self->{top}) {
        push @top, [ $paths[$i], $self->{paths}{ $paths[$i] } ];
        $i++;
    }
    return @top;
}

sub human_bytes {
    my ($bytes) = @_;
    my @units = ('B', 'KB', 'MB', 'GB');
    my $unit = 0;
    do {
        last if $bytes < 1024 || $unit == $#units;
        $bytes /= 1024;
        $unit++;
    } while (1);
    return sprintf '%.1f %s', $bytes, $units[$unit];
}

sub report {
    my ($self) = @_;
    my $text = <<"END_HEAD";
Access log summary
==================
Lines read:     $self->{lines}
Comments:       $self->{skipped}
Unreadable:     $self->{bad}
Robot requests: $self->{robots}
END_HEAD
    for my $class (sort keys %STATUS_NAME) {
        my $count = $self->{status}{$class} || 0;
        next unless $count;
        $text .= sprintf "%-15s %d\n", ucfirst($STATUS_NAME{$class}) . ':', $count;
    }
    $text .= 'Bytes sent:     ' . human_bytes($self->{bytes}) . "\n";
    my @top = $self->top_paths;
    if (!@top) {
        $text .= "No successful requests.\n";
        return $text;
    }
    $text .= "\nMost requested paths\n";
    for (my $rank = 1; $rank <= @top; $rank++) {
        my ($path, $count) = @{ $top[ $rank - 1 ] };
        $text .= sprintf "%3d. %6d  %s\n", $rank, $count, $path;
    }
    return $text;
}

sub check_file {
    my ($file) = @_;
    die "No log file given\n" unless defined $file;
    die "$file is not readable\n" unless -r $file;
    return 1;
}

1;

=head1 AUTHOR

The Quillpad sample collection.

=cut
